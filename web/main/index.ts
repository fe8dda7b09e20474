// Page entry: the same page runs in both windows; the controller's start-up
// decides which it is and builds the page for it.
import { watchPictureLoads } from '../ui';
import { startController } from './controller';

watchPictureLoads();
void startController();
