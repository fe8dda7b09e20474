// Page entry: the same page runs in both windows; the controller's start-up
// decides which it is and builds the page for it.
import { watchPictureLoads } from '../ui';
import { startController } from './controller';
import { hooks } from './hooks';
import { startWelcome } from './welcome-start';
import { wireFeedAndTips } from './wire-feed-and-tips';

watchPictureLoads();
hooks.welcome = (account) => void startWelcome(account as Parameters<typeof startWelcome>[0]);
wireFeedAndTips();
void startController();
