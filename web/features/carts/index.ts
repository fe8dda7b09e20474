// Carts and orders in the main window as a feature: each arrival noted, the
// last order put on the till; the scene can ask what a visitor has in the cart.
import { DisposableStore } from '../../base/lifecycle';
import { showLastOrder } from '../../scene/scene-operations';
import { MAIN_WINDOW, type Feature } from '../contract';
import { cartsAndOrders } from './carts';

export const cartsFeature: Feature<'carts'> = {
  name: 'carts',
  windows: MAIN_WINDOW,
  install: ({ page, scene }) => {
    const carts = cartsAndOrders({
      showLastOrder: (order) => showLastOrder(scene, order),
      orderNoted: (e) => page.onDidNoteOrder.fire(e),
    });
    const own = new DisposableStore();
    own.add(page.onDidShowActivity.listen((e) => carts.note(e)));
    own.add(scene.phases.cartItems.add((visitorId) => carts.itemsOf(visitorId)));
    return own;
  },
};
