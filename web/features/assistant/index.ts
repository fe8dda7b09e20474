// The assistant in the main window: every event that reaches the shop is
// counted into the store's findings (the store itself is the start-up's).
import { toDisposable } from '../../base/lifecycle';
import { MAIN_WINDOW, type Feature } from '../contract';

export const assistantFeature: Feature = {
  name: 'assistant',
  windows: MAIN_WINDOW,
  install: ({ page, mainWindow }) => {
    const assistant = mainWindow?.assistant ?? null;
    return assistant ? page.onDidReachShop.listen((event) => assistant.note(event)) : toDisposable(() => {});
  },
};
