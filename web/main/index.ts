// Page entry: the same page runs in both windows; the controller's start-up
// decides which it is and installs the features of that window. The opening
// picture is painted first, so the window is never blank while the start works.
import { markMoment } from '../base/timeline';
import { watchPictureLoads } from '../ui';
import { startController } from './controller';
import { afterFirstPaint } from './first-paint';

markMoment('script-evaluated');
watchPictureLoads();
afterFirstPaint(() => {
  markMoment('start');
  void startController();
});
