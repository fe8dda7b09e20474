// Page entry: the same page runs in both windows; the controller's start-up
// decides which it is and installs the features of that window.
import { watchPictureLoads } from '../ui';
import { startController } from './controller';

watchPictureLoads();
void startController();
