// The welcome screen as a feature of the main window: it opens when the
// start-up reaches its `welcome` step, and again in its add mode whenever
// another store is to be connected.
import { DisposableStore } from '../../base/lifecycle';
import type { Account } from '../../data/types';
import type { WelcomeAccount, WelcomeControl } from '../../ui';
import { MAIN_WINDOW, type Feature } from '../contract';
import { startWelcome } from './welcome-start';

export { startWelcome, type WelcomeStart } from './welcome-start';

export const welcomeFeature: Feature = {
  name: 'welcome',
  windows: MAIN_WINDOW,
  install: (context) => {
    const own = new DisposableStore();
    let welcome: WelcomeControl | null = null;
    own.add(context.page.onDidAskToAddStore.listen(() => welcome?.open('add')));
    own.defer(() => {
      welcome = null;
    });
    const step = () => {
      welcome = startWelcome(context.account as Account & WelcomeAccount, { reload: context.mainWindow?.reload });
    };
    return Object.assign(own, { welcome: step });
  },
};
