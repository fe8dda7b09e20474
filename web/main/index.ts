// Page entry. Until the app controller lands it only picks the window's view:
// the small window's address carries mini=1, every other page is the main view.
import { fillIcons, swapLookIcons, watchPictureLoads } from '../ui';
import { startWelcome } from './welcome-start';

const mini = new URLSearchParams(location.search).get('mini') === '1';
document.body.classList.add(mini ? 'mini' : 'main');
watchPictureLoads();
fillIcons();
swapLookIcons();
startWelcome();
