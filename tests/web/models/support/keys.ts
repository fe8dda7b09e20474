// Every model file the page's file table holds, by key: the people, the
// props of both looks, each look's own props, and the store types' pieces.
const PEOPLE = ['shopper', 's2', 's3', 's4', 's5', 's6', 's7', 's8', 's9', 'staff', 'staff-2'];
const BOTH = [
  'asked-board', 'backpacks', 'balloon-column', 'banner', 'basket-full', 'baskets', 'bundle', 'cactus', 'cart-rack', 'cat',
  'cat-asleep', 'cat-walk', 'coat-stand', 'cone', 'counter', 'filters', 'floor-lamp', 'flower-barrow', 'flower-stand', 'footfall',
  'ghost-lantern', 'globe', 'hanging-basket', 'heart-topiary', 'heart-wreath', 'kiosk', 'mannequin', 'mirror', 'new-arrivals',
  'party-star', 'plant', 'podium', 'pumpkin-cart', 'rack', 'recommend', 'record-board', 'regulars-bench', 'rose-cart', 'sale-bin',
  'scarecrow', 'school-bell', 'shelves', 'snowman', 'sold-out-stand', 'stock-shelves', 'table', 'van', 'video', 'wishlist', 'wreath',
  'xmas-tree',
];
const SOFT_CLAY_ONLY = [
  'flowers', 'street-bench', 'street-board', 'street-house-1', 'street-house-1-hd', 'street-house-2', 'street-house-2-hd',
  'street-house-3', 'street-house-3-hd', 'street-house-4', 'street-house-4-hd', 'street-house-5', 'street-house-5-hd',
  'street-house-6', 'street-house-6-hd', 'street-lamp', 'street-plot', 'street-postbox', 'street-tree',
  'rack-empty', 'rope', 'shelf-empty',
];
const VILLAGE_ONLY = [
  'armchair', 'balloons', 'bench', 'bicycle', 'bluetit', 'board', 'clock', 'feature-table', 'flower-box', 'gifts', 'house-1',
  'house-1-hd', 'house-2', 'house-2-hd', 'house-3', 'house-3-hd', 'house-4', 'house-4-hd', 'house-5', 'house-5-hd', 'house-6',
  'house-6-hd', 'lamp', 'lantern', 'mirror-round', 'paper-bag', 'postbox', 'robin', 'sample-bench', 'shoe-boxes', 'sold-out',
  'stool', 'tree', 'trophy-cup', 'trophy-medal', 'trophy-star', 'umbrella-tub', 'wall-lamp', 'wall-shelf',
];
const TYPES = ['auto', 'beauty', 'crafts', 'electronics', 'food', 'general', 'home', 'jewellery', 'music', 'pets', 'sports', 'toys'];

const inLook = (look: string, names: string[]) => names.map((n) => `/models/${look}/${n}.glb`);

export const MODEL_KEYS: readonly string[] = [
  ...inLook('soft-clay', [...PEOPLE, ...BOTH, ...SOFT_CLAY_ONLY]),
  ...inLook('village', [...PEOPLE, ...BOTH, ...VILLAGE_ONLY]),
  ...['soft-clay', 'village'].flatMap((look) => TYPES.flatMap((t) => ['bay', 'fixture', 'hero'].map((f) => `/models/${look}/types/${t}/${f}.glb`))),
];

/** The people and the shop's pieces and fittings, which must exist in these looks. */
export const SHOP_MODELS: Readonly<Record<'soft-clay' | 'village', readonly string[]>> = {
  'soft-clay': [...PEOPLE, 'shelves', 'mirror', 'rack', 'banner', 'plant', 'video', 'kiosk', 'filters', 'wishlist', 'recommend',
    'bundle', 'counter', 'table', 'podium', 'baskets', 'cone', 'basket-full', 'mannequin'],
  village: [...PEOPLE, 'shelves', 'mirror', 'rack', 'banner', 'plant', 'video', 'kiosk', 'filters', 'wishlist', 'recommend',
    'bundle', 'counter', 'table', 'podium', 'baskets', 'cone', 'feature-table', 'sample-bench', 'sold-out', 'basket-full',
    'mannequin', 'paper-bag', 'wall-lamp', 'clock', 'wall-shelf', 'umbrella-tub', 'shoe-boxes', 'flower-box', 'trophy-cup',
    'trophy-medal', 'trophy-star'],
};

/** The store types with models of their own (all but fashion). */
export const STORE_TYPES_WITH_MODELS: readonly string[] = TYPES;

/** The decorations: boards, displays, comfort pieces, the cat and the van; the village has its own few and no flowers. */
export const VILLAGE_DECORATIONS: readonly string[] = ['mirror-round', 'lantern', 'stool', 'armchair', 'gifts', 'balloons'];
export const SPARE: readonly string[] = ['rack-empty', 'shelf-empty', 'rope'];
export const DECORATIONS: readonly string[] = [
  'footfall', 'asked-board', 'cart-rack', 'record-board', 'van', 'new-arrivals', 'stock-shelves', 'sold-out-stand',
  'regulars-bench', 'coat-stand', 'cactus', 'flowers', 'floor-lamp', 'cat', 'cat-asleep', 'cat-walk', ...SPARE, ...VILLAGE_DECORATIONS,
];
