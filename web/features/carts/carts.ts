// What each visitor has in the cart (for the till and, later, the visitor's
// story), and the last order handed to the shop's till.
import { safePictureUrl } from '../../data/pictures';
import type { ActivityEvent } from '../../data/types';
import type { LastOrder } from '../../scene/phases';
import { formatMoney } from '../../ui/text';

export const CART_ITEMS_KEPT = 12;

export interface CartItem {
  title: string;
  image: string | null;
}

export interface CartPorts {
  showLastOrder(order: LastOrder): void;
  /** After the till: the order's milestones, stamps and season count. */
  orderNoted(e: ActivityEvent): void;
}

export interface Carts {
  note(e: ActivityEvent): void;
  itemsOf(visitorId: string): readonly CartItem[];
  lastOf(visitorId: string): CartItem | undefined;
}

export function cartsAndOrders(ports: CartPorts): Carts {
  const cartItems = new Map<string, CartItem[]>();
  const lastCartItem = new Map<string, CartItem>();

  function note(e: ActivityEvent): void {
    const id = e.visitor.id;
    const product = typeof e.product === 'string' ? e.product : '';
    if (e.activity === 'add_to_cart') {
      const item = { title: product, image: safePictureUrl(e.image) ?? null };
      lastCartItem.set(id, item);
      cartItems.set(id, [...(cartItems.get(id) ?? []), item].slice(-CART_ITEMS_KEPT));
    } else if (e.activity === 'remove_from_cart') {
      const items = cartItems.get(id);
      const at = items ? items.findIndex((i) => i.title === product) : -1;
      if (items && at >= 0) items.splice(at, 1);
    } else if (e.activity === 'leave') {
      cartItems.delete(id);
      lastCartItem.delete(id);
    }
    if (e.activity !== 'order') return;
    cartItems.delete(id);
    const last = lastCartItem.get(id);
    const amount = typeof e.amount === 'number' && Number.isFinite(e.amount) ? e.amount : 0;
    ports.showLastOrder({
      title: product || last?.title || '',
      image: safePictureUrl(e.image) ?? last?.image ?? null,
      amount: formatMoney(amount),
    });
    ports.orderNoted(e);
  }

  return {
    note,
    itemsOf: (id) => cartItems.get(id) ?? [],
    lastOf: (id) => lastCartItem.get(id),
  };
}
