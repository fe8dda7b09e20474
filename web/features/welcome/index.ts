// The welcome screen as a feature of the main window: it opens when the
// start-up reaches its `welcome` point.
import type { Account } from '../../data/types';
import type { WelcomeAccount } from '../../ui';
import { MAIN_WINDOW, type Feature } from '../contract';
import { startWelcome } from './welcome-start';

export { startWelcome, type WelcomeStart } from './welcome-start';

export const welcomeFeature: Feature = {
  name: 'welcome',
  windows: MAIN_WINDOW,
  install: (context) => context.page.welcome.listen((account) => void startWelcome(account as Account & WelcomeAccount)),
};
