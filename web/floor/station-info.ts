// What the user reads about a piece when picking it: its name and what brings
// shoppers to it, in the words of the look and the store type.
import type { BuildContext } from '../toolkit/build-context';

export interface StationInfo {
  name: string;
  explanation: string;
}

type Rows = Readonly<Record<string, Readonly<StationInfo>>>;

const rows = (list: [string, string, string][]): Rows =>
  Object.freeze(Object.fromEntries(list.map(([k, name, explanation]) => [k, Object.freeze({ name, explanation })])));

const VIEW = 'Shoppers come here when they view a product.';
const SEARCH = 'Shoppers come here when they search your store.';
const FILTER = 'Shoppers come here when they filter or sort products.';
const WISH = 'Shoppers come here when they add to their wishlist.';
const BUNDLE = 'Shoppers come here when they look at a bundle.';
const PAY = 'Shoppers come here to check out and pay.';
const RECOMMEND = 'Shoppers come here when they look at a recommendation.';
const BROKEN = 'Shoppers end up here when they land on a broken link.';
const OPTION = 'Shoppers come here when they pick an option or open the size guide.';
const SOLD_OUT = 'Shoppers come here for sold-out products and back-in-stock requests.';
const COLLECTION = 'Shoppers come here when they open a collection.';

export const STATION_NAMES: Rows = rows([
  ['rack', 'Clothes rack', 'Shoppers come here when they open a collection or click a product.'],
  ['shelves', 'Shelves', SOLD_OUT],
  ['mirror', 'Mirror', OPTION],
  ['table', 'Display table', VIEW],
  ['kiosk', 'Search kiosk', SEARCH],
  ['filters', 'Product filter board', FILTER],
  ['wishlist', 'Wishlist heart', WISH],
  ['bundle', 'Bundle table', BUNDLE],
  ['counter', 'Checkout counter', PAY],
  ['podium', 'Best sellers podium', 'Shoppers come here when they look at best sellers.'],
  ['baskets', 'Baskets', 'Shoppers come here when they view their cart.'],
  ['cone', '404 cone', BROKEN],
  ['banner', 'Offer banner', 'Shoppers come here when they see a promotion.'],
  ['video', 'Video screen', 'Shoppers come here when they watch a product video.'],
  ['recommend', 'Recommended shelf', RECOMMEND],
]);

export const VILLAGE_STATION_NAMES: Rows = rows([
  ['rack', 'Clothes rail', COLLECTION],
  ['shelves', 'Shelving bay', 'Shoppers come here when they click a product.'],
  ['mirror', 'Fitting mirror', OPTION],
  ['table', 'Product pedestal', VIEW],
  ['kiosk', 'Search desk', SEARCH],
  ['filters', 'Sorting cabinet', FILTER],
  ['wishlist', 'Wish wall', WISH],
  ['bundle', 'Gift-set table', BUNDLE],
  ['counter', 'Till', PAY],
  ['recommend', 'Staff picks shelf', RECOMMEND],
  ['cone', 'Broken 404 kiosk', BROKEN],
  ['feature-table', 'Front table', 'Shoppers come here when they open your homepage.'],
  ['sample-bench', 'Sample bench', 'Shoppers come here when they preview a colour or try an option.'],
  ['sold-out', 'Sold-out display', SOLD_OUT],
]);

export const TYPE_FIXTURES: Readonly<Record<string, readonly [fixture: string, hero: string]>> = Object.freeze({
  beauty: ['Perfume stand', 'Perfume bottle display'],
  home: ['Home display table', 'Cushion seat display'],
  electronics: ['Gadget bench', 'Headphones display'],
  food: ['Market crate stand', 'Bread basket display'],
  auto: ['Tyre and tool stand', 'Tyre display'],
  music: ['Guitar and keyboard stand', 'Guitar display'],
  crafts: ['Craft table', 'Yarn basket display'],
  jewellery: ['Jewellery case', 'Necklace bust'],
  sports: ['Sports rack', 'Football display'],
  pets: ['Pet supplies stand', 'Pet bed display'],
  toys: ['Toy table', 'Teddy bear display'],
  general: ['Display table', 'Parcel display'],
});

const own = (table: object, key: string): boolean => Object.prototype.hasOwnProperty.call(table, key);

/** The name and explanation of a piece kind in a build's look and store type, or undefined (the plant). */
export function stationInfo(piece: string, build: Pick<BuildContext, 'look' | 'storeType'>): StationInfo | undefined {
  const village = build.look === 'village';
  const namesStoreType = build.storeType;
  const t = village && own(VILLAGE_STATION_NAMES, piece)
    ? VILLAGE_STATION_NAMES[piece]
    : own(STATION_NAMES, piece) ? STATION_NAMES[piece] : undefined;
  const f = own(TYPE_FIXTURES, namesStoreType) ? TYPE_FIXTURES[namesStoreType] : undefined;
  if (!t || !f) return t;
  if (piece === 'rack') return { name: f[0], explanation: COLLECTION };
  if (piece === 'table' && !village) return { name: f[1], explanation: t.explanation };
  return t;
}
