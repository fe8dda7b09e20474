// One line on what stands out in a visit (or why the visitor left), worked
// out from the visit's events in order; the visitor profile shows it.
import type { ActivityEvent } from './types';

export interface VisitorStory {
  label: string;
  text: string;
}

const quoted = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? `“${v}”` : null);

function lastOf(history: readonly ActivityEvent[], activity: string): ActivityEvent | undefined {
  for (let i = history.length - 1; i >= 0; i--) if (history[i].activity === activity) return history[i];
  return undefined;
}

function storyText(history: readonly ActivityEvent[], left: boolean): string | null {
  const has = (activity: string) => history.some((e) => e.activity === activity);
  let cart = 0;
  for (const e of history) {
    if (e.activity === 'add_to_cart') cart += 1;
    else if (e.activity === 'remove_from_cart') cart = Math.max(0, cart - 1);
    else if (e.activity === 'order') cart = 0;
  }
  if (has('order')) return left ? 'They bought, and left with their order.' : 'They have placed an order.';
  if (has('sold_out') && !has('back_in_stock')) {
    const what = quoted(lastOf(history, 'sold_out')?.product) ?? 'a product';
    return `${left ? 'They wanted' : 'They want'} ${what}, and it is sold out.`;
  }
  if (has('no_results')) {
    const words = quoted(lastOf(history, 'no_results')?.query) ?? 'for something';
    return `They searched ${words} and found nothing.`;
  }
  if (has('not_found')) {
    const path = lastOf(history, 'not_found')?.path;
    const where = typeof path === 'string' && path !== '' ? ` (${path})` : '';
    return `They landed on a broken link${where}.`;
  }
  if (has('rage_click')) return 'They clicked something several times and it did not respond.';
  if (has('checkout')) return left ? 'They reached checkout and left without paying.' : 'They are at checkout and have not paid yet.';
  if (cart > 0) {
    const items = cart === 1 ? 'a product' : `${cart} products`;
    return left ? `They left with ${items} still in the cart.` : `They have ${items} in the cart and have not checked out.`;
  }
  if (has('remove_from_cart')) return 'They put something in the cart, then took it out again.';
  if (!left) return null;
  const viewed = history.filter((e) => e.activity === 'product_view').length;
  if (viewed === 0) return history.length <= 3 ? 'They looked at the first page and left.' : 'They browsed without opening a product.';
  return `They looked at ${viewed === 1 ? 'one product' : `${viewed} products`} and left without adding any to the cart.`;
}

/** The visit's story, or null when nothing stands out (or there is no history). */
export function visitorStory(history: readonly ActivityEvent[], left: boolean): VisitorStory | null {
  if (history.length === 0) return null;
  const text = storyText(history, left);
  return text === null ? null : { label: left ? 'Why they left' : 'What stands out', text };
}
