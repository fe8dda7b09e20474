// What a job's page says for each kind of finding: what happened, why it
// matters, the steps of the fix, the value to paste and how to check it, and
// the admin page where the fix is made.
import type { AdminPageKey } from './links';
import { formatCount } from './text';

/** What a guide needs to know of a finding. */
export interface GuideFinding {
  kind: string;
  subject: string;
  count: number;
}

export interface JobGuide {
  what: string;
  why: string;
  steps: string[];
  copy: { label: string; value: string };
  check: string;
}

const ADMIN_PAGES: Readonly<Record<string, AdminPageKey>> = Object.freeze({
  no_results: 'synonyms',
  sold_out: 'back-in-stock',
  not_found: 'url-redirects',
  rage_click: 'journey',
});

/** Where a finding of that kind is fixed (the app's home for an unknown kind). */
export function adminPageOfKind(kind: string): AdminPageKey {
  return Object.prototype.hasOwnProperty.call(ADMIN_PAGES, kind) ? ADMIN_PAGES[kind] : 'home';
}

/** The redirects page is the store's own admin; every other fix is made in the app. */
export function fixPlace(page: AdminPageKey): { where: string; button: string } {
  return page === 'url-redirects'
    ? { where: 'your Shopify admin', button: 'Open Shopify' }
    : { where: 'Orvane', button: 'Open Orvane' };
}

export function jobGuide(finding: GuideFinding): JobGuide {
  const n = finding.count === 1 ? 'One shopper' : `${formatCount(finding.count)} different shoppers`;
  const s = finding.subject;
  switch (finding.kind) {
    case 'no_results':
      return {
        what: `${n} typed “${s}” into your store's search today, and the search showed them no products at all.`,
        why: 'Someone who searches already knows what they want. An empty result usually ends the visit, even when you sell the very thing under another name.',
        steps: [
          'Decide what these shoppers were looking for: do you sell it under different words, or not at all?',
          'If you sell it: press Open Orvane below. It opens Tools, then Search, then Synonyms.',
          `Add “${s}” as a synonym of the words your products use, and save.`,
          'If you do not sell it: there is nothing to fix, but it is demand worth remembering. Mark the job done.',
        ],
        copy: { label: 'Words searched', value: s },
        check: `Search “${s}” on your own store. You should now see products.`,
      };
    case 'not_found':
      return {
        what: `${n} followed a link to ${s} today and landed on your “page not found” page. That address no longer exists in your store.`,
        why: 'These visitors arrived wanting something, most likely from an old link, an email or an ad, and met a dead end. A redirect sends everyone who follows that link to a page that works.',
        steps: [
          'Work out where that link should lead now: the product or collection that replaced it, or your home page if nothing did.',
          'Press Open Shopify below. It opens Content, then Menus, in your Shopify admin. Click View URL Redirects, then Create URL redirect.',
          `In Redirect from, enter ${s}. In Redirect to, enter the page you chose (or / for your home page), then click Save redirect.`,
          'If the link is in one of your own emails, ads or menus, correct it there too.',
        ],
        copy: { label: 'Broken address', value: s },
        check: `Open your store's address followed by ${s} in a browser. It should take you to the new page.`,
      };
    case 'sold_out':
      return {
        what: `${n} opened “${s}” today and found it sold out, so they could not buy it.`,
        why: 'They wanted this exact product. Without a way to hear when it returns, that sale is simply lost; with one, it is waiting for you the day stock arrives.',
        steps: [
          'Press Open Orvane below. It opens Tools, then Merchandising, then Back in Stock.',
          'Turn it on, so sold-out products show a “tell me when it is back” box.',
          `Check your stock for “${s}”: if it can be reordered, this is the product to reorder first.`,
        ],
        copy: { label: 'Product', value: s },
        check: 'Open the product on your store. A sold-out size or colour should now offer to notify the shopper.',
      };
    default:
      return {
        what: `${n} clicked several times in quick succession on the same spot of ${s} today, and nothing happened.`,
        why: 'Fast repeated clicks mean something looks clickable and is not, or is too slow to answer. People who meet that often give up.',
        steps: [
          `Open ${s} on your store, on a phone if you can, and click what a shopper would: pictures, size and colour choices, the add to cart button.`,
          'Press Open Orvane below. It opens Analytics, Journey, Sessions needing attention: look at the visits with rage clicks to see exactly where they clicked.',
          'Fix what does not respond (often a picture that should zoom, an option that is out of stock but still looks available, or a slow button), or ask whoever looks after your theme.',
        ],
        copy: { label: 'Where', value: s },
        check: 'Try the same clicks again on your store. Each should do something at once.',
      };
  }
}
