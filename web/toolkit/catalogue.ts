// The model catalogue of both looks as plain data: the page's loader and the
// model generator read the same tables, so nothing here may import three.js
// or any page state.

export type CatalogueLook = 'soft-clay' | 'village';

/** A model's height in metres after loading, and a turn about y applied before it is measured. */
export interface ModelEntry {
  readonly h: number;
  readonly yaw?: number;
}

export type Catalogue = Readonly<Record<string, ModelEntry>>;

/** Soft-clay models; each name is also the file name under /models/soft-clay/. */
export const SOFT_CLAY_MODELS: Catalogue = Object.freeze({
  rack: { h: 1.55 },
  shelves: { h: 2.05 },
  mirror: { h: 1.8 },
  table: { h: 1.6 },
  kiosk: { h: 1.65, yaw: Math.PI / 2 },
  filters: { h: 1.5, yaw: Math.PI / 2 },
  podium: { h: 1.25, yaw: Math.PI / 2 },
  bundle: { h: 1 },
  wishlist: { h: 1.45, yaw: Math.PI / 2 },
  baskets: { h: 0.7 },
  counter: { h: 1.2, yaw: -Math.PI / 2 },
  video: { h: 1.6, yaw: Math.PI / 2 },
  banner: { h: 1.75 },
  recommend: { h: 1.6, yaw: Math.PI / 2 },
  cone: { h: 0.72 },
  plant: { h: 1.05 },
  'basket-full': { h: 0.34 },
  footfall: { h: 0.6 },
  'asked-board': { h: 1.45 },
  'cart-rack': { h: 0.69 },
  'record-board': { h: 0.82 },
  van: { h: 1.4 },
  'new-arrivals': { h: 1.15 },
  'stock-shelves': { h: 1.55 },
  'sold-out-stand': { h: 1.2 },
  'regulars-bench': { h: 0.9 },
  'coat-stand': { h: 1.75 },
  cactus: { h: 1.35 },
  flowers: { h: 1.35 },
  'floor-lamp': { h: 1.75 },
  mannequin: { h: 1.65 },
  cat: { h: 0.52 },
  'cat-asleep': { h: 0.3 },
  'cat-walk': { h: 0.42, yaw: Math.PI / 2 },
  'xmas-tree': { h: 2 },
  snowman: { h: 1.1 },
  wreath: { h: 0.44 },
  'sale-bin': { h: 1 },
  'balloon-column': { h: 1.75 },
  'party-star': { h: 0.44 },
  'rose-cart': { h: 1.2 },
  'heart-topiary': { h: 1.15 },
  'heart-wreath': { h: 0.44 },
  'flower-stand': { h: 1.45 },
  'flower-barrow': { h: 0.85 },
  'hanging-basket': { h: 0.44 },
  globe: { h: 1.45 },
  backpacks: { h: 0.8 },
  'school-bell': { h: 0.44 },
  scarecrow: { h: 1.85 },
  'pumpkin-cart': { h: 0.9 },
  'ghost-lantern': { h: 0.44 },
  'street-house-1': { h: 1 },
  'street-house-1-hd': { h: 1 },
  'street-house-2': { h: 1 },
  'street-house-2-hd': { h: 1 },
  'street-house-3': { h: 1 },
  'street-house-3-hd': { h: 1 },
  'street-house-4': { h: 1 },
  'street-house-4-hd': { h: 1 },
  'street-house-5': { h: 1 },
  'street-house-5-hd': { h: 1 },
  'street-house-6': { h: 1 },
  'street-house-6-hd': { h: 1 },
  'street-lamp': { h: 3 },
  'street-bench': { h: 0.9 },
  'street-tree': { h: 3.4 },
  'street-postbox': { h: 1.3 },
  'street-board': { h: 1.1 },
  'street-plot': { h: 0.5 },
});

/** Village models; each name is also the file name under /models/village/. */
export const VILLAGE_MODELS: Catalogue = Object.freeze({
  rack: { h: 1.5 },
  shelves: { h: 1.85 },
  mirror: { h: 1.75 },
  table: { h: 0.95 },
  kiosk: { h: 1.3, yaw: Math.PI },
  filters: { h: 1.15 },
  podium: { h: 0.75 },
  bundle: { h: 0.95 },
  wishlist: { h: 1.5 },
  baskets: { h: 0.85 },
  counter: { h: 1.15 },
  video: { h: 1.3 },
  banner: { h: 1.6 },
  recommend: { h: 1.4 },
  cone: { h: 1.5 },
  'feature-table': { h: 1.05 },
  'sample-bench': { h: 0.55 },
  'sold-out': { h: 1.35 },
  plant: { h: 1.05 },
  'basket-full': { h: 0.34 },
  lamp: { h: 3.4 },
  bench: { h: 0.95 },
  board: { h: 1.15 },
  bicycle: { h: 1.1 },
  postbox: { h: 1.35 },
  tree: { h: 3.9 },
  'house-1': { h: 1 },
  'house-2': { h: 1 },
  'house-3': { h: 1 },
  'house-4': { h: 1 },
  'house-5': { h: 1 },
  'house-6': { h: 1 },
  'house-1-hd': { h: 1 },
  'house-2-hd': { h: 1 },
  'house-3-hd': { h: 1 },
  'house-4-hd': { h: 1 },
  'house-5-hd': { h: 1 },
  'house-6-hd': { h: 1 },
  cactus: { h: 1.35 },
  flowers: { h: 1.35 },
  'mirror-round': { h: 0.9 },
  'floor-lamp': { h: 1.75 },
  lantern: { h: 0.55 },
  stool: { h: 0.58 },
  armchair: { h: 0.98 },
  mannequin: { h: 1.65 },
  gifts: { h: 0.62 },
  balloons: { h: 1.95 },
  cat: { h: 0.52 },
  'cat-asleep': { h: 0.3 },
  'cat-walk': { h: 0.42 },
  'xmas-tree': { h: 2 },
  snowman: { h: 1.1 },
  wreath: { h: 0.44 },
  'sale-bin': { h: 1 },
  'balloon-column': { h: 1.75 },
  'party-star': { h: 0.44 },
  'rose-cart': { h: 1.2 },
  'heart-topiary': { h: 1.15 },
  'heart-wreath': { h: 0.44 },
  'flower-stand': { h: 1.45 },
  'flower-barrow': { h: 0.85 },
  'hanging-basket': { h: 0.44 },
  globe: { h: 1.45 },
  backpacks: { h: 0.8 },
  'school-bell': { h: 0.44 },
  scarecrow: { h: 1.85 },
  'pumpkin-cart': { h: 0.9 },
  'ghost-lantern': { h: 0.44 },
  'wall-lamp': { h: 0.56, yaw: -Math.PI / 2 },
  clock: { h: 0.72 },
  'wall-shelf': { h: 0.62 },
  'umbrella-tub': { h: 0.95 },
  'shoe-boxes': { h: 0.66 },
  'flower-box': { h: 0.5 },
  'trophy-cup': { h: 0.27 },
  'trophy-star': { h: 0.27 },
  'trophy-medal': { h: 0.27 },
  'paper-bag': { h: 0.42 },
  robin: { h: 0.3 },
  bluetit: { h: 0.28 },
  footfall: { h: 0.6 },
  'asked-board': { h: 1.45 },
  'cart-rack': { h: 1.15 },
  'record-board': { h: 0.82 },
  van: { h: 1.4 },
  'new-arrivals': { h: 1.15 },
  'stock-shelves': { h: 1.55 },
  'sold-out-stand': { h: 1.2 },
  'regulars-bench': { h: 0.9 },
  'coat-stand': { h: 1.75 },
});

/** The embedded file of a catalogue or person model. */
export function modelPath(look: CatalogueLook, name: string): string {
  return '/models/' + look + '/' + name + '.glb';
}

/** The pieces a store type may swap in: the shelf bay, the rack and the display piece. */
export type TypeModelFile = 'bay' | 'fixture' | 'hero';

/** The embedded file of a store type's piece. */
export function typeModelPath(look: CatalogueLook, type: string, file: TypeModelFile): string {
  return '/models/' + look + '/types/' + type + '/' + file + '.glb';
}

/** The catalogue of a look. */
export function catalogueOf(look: CatalogueLook): Catalogue {
  return look === 'village' ? VILLAGE_MODELS : SOFT_CLAY_MODELS;
}

const own = (table: Catalogue, name: string): boolean => Object.prototype.hasOwnProperty.call(table, name);

/** A model's entry in a look; the village look borrows a soft-clay entry it lacks. */
export function modelSpec(look: CatalogueLook, name: string): ModelEntry | undefined {
  const table = catalogueOf(look);
  if (own(table, name)) return table[name];
  if (look === 'village' && own(SOFT_CLAY_MODELS, name)) return SOFT_CLAY_MODELS[name];
  return undefined;
}

/** The shopper models in table order. */
export const SHOPPER_MODELS: readonly string[] = Object.freeze(['shopper', 's2', 's3', 's4', 's5', 's6', 's7', 's8', 's9']);
/** The shop assistants' models. */
export const STAFF_MODELS: readonly string[] = Object.freeze(['staff', 'staff-2']);
/** Every person model: the nine shoppers, then the two assistants. */
export const PEOPLE_MODELS: readonly string[] = Object.freeze([...SHOPPER_MODELS, ...STAFF_MODELS]);
/** Every person model is scaled to this height in metres. */
export const PERSON_HEIGHT = 1.3;

export type Gender = 'woman' | 'man';

/** Whom each shopper model shows, per look. */
export const PEOPLE_GENDERS: Readonly<Record<string, Readonly<Record<CatalogueLook, Gender>>>> = Object.freeze({
  shopper: { 'soft-clay': 'man', village: 'woman' },
  s2: { 'soft-clay': 'woman', village: 'man' },
  s3: { 'soft-clay': 'woman', village: 'woman' },
  s4: { 'soft-clay': 'woman', village: 'man' },
  s5: { 'soft-clay': 'man', village: 'woman' },
  s6: { 'soft-clay': 'man', village: 'man' },
  s7: { 'soft-clay': 'woman', village: 'woman' },
  s8: { 'soft-clay': 'woman', village: 'man' },
  s9: { 'soft-clay': 'man', village: 'man' },
});

/** Women's first names, lower-case; no name is in both lists. */
export const WOMAN_NAMES: readonly string[] = Object.freeze([
  'aaliyah', 'abigail', 'ada', 'adele', 'adriana', 'agnes', 'aisha', 'alana', 'alexa', 'alexandra',
  'alice', 'alicia', 'alina', 'alison', 'alyssa', 'amanda', 'amber', 'amelia', 'amina', 'amy', 'ana',
  'anastasia', 'andrea', 'angela', 'angelina', 'anita', 'ann', 'anna', 'annabel', 'anne', 'annie',
  'april', 'aria', 'ariana', 'ariel', 'ashley', 'astrid', 'aubrey', 'audrey', 'aurora', 'ava', 'avery',
  'barbara', 'beatrice', 'bella', 'beth', 'bethany', 'bianca', 'bonnie', 'brenda', 'brianna', 'bridget',
  'brittany', 'brooke', 'camila', 'camille', 'candice', 'cara', 'carla', 'carmen', 'carol', 'caroline',
  'carrie', 'cassandra', 'catherine', 'cecilia', 'celeste', 'celia', 'charlotte', 'chelsea', 'chloe',
  'christina', 'christine', 'claire', 'clara', 'claudia', 'cleo', 'colleen', 'cora', 'courtney',
  'crystal', 'cynthia', 'daisy', 'dana', 'daniela', 'danielle', 'daphne', 'deborah', 'delia', 'demi',
  'denise', 'destiny', 'diana', 'diane', 'dina', 'dolores', 'donna', 'dora', 'dorothy', 'eden', 'edith',
  'eileen', 'elaine', 'eleanor', 'elena', 'eliana', 'elisa', 'elise', 'eliza', 'elizabeth', 'ella',
  'ellen', 'ellie', 'eloise', 'elsa', 'emilia', 'emily', 'emma', 'erica', 'erin', 'esme', 'esther', 'eva',
  'evelyn', 'evie', 'faith', 'fatima', 'felicity', 'fiona', 'flora', 'florence', 'frances', 'freya',
  'gabriela', 'gabrielle', 'gemma', 'georgia', 'gina', 'giselle', 'grace', 'gwen', 'hailey', 'haley',
  'hana', 'hannah', 'harriet', 'hazel', 'heather', 'heidi', 'helen', 'helena', 'hilary', 'holly', 'hope',
  'imani', 'imogen', 'ines', 'ingrid', 'irene', 'iris', 'isabel', 'isabella', 'isla', 'ivy', 'jacqueline',
  'jade', 'jana', 'jane', 'janet', 'janice', 'jasmine', 'jenna', 'jennifer', 'jenny', 'jessica', 'jill',
  'joan', 'joanna', 'jocelyn', 'josephine', 'joy', 'joyce', 'judith', 'judy', 'julia', 'julie', 'juliet',
  'june', 'karen', 'kate', 'katherine', 'kathleen', 'kathryn', 'katie', 'kayla', 'keira', 'kelly',
  'kimberly', 'kira', 'kristen', 'kylie', 'laila', 'lara', 'laura', 'lauren', 'layla', 'leah', 'leila',
  'lena', 'leslie', 'lillian', 'lily', 'linda', 'lisa', 'lola', 'lorena', 'lorraine', 'louise', 'lucia',
  'lucy', 'luna', 'lydia', 'mabel', 'mackenzie', 'madeline', 'madison', 'maeve', 'maggie', 'maisie',
  'mara', 'margaret', 'maria', 'mariana', 'marie', 'marilyn', 'marina', 'marion', 'martha', 'mary',
  'matilda', 'maya', 'megan', 'melanie', 'melissa', 'mia', 'michelle', 'mila', 'mildred', 'mina',
  'miranda', 'miriam', 'molly', 'monica', 'naomi', 'natalie', 'natasha', 'nicole', 'nina', 'noelle',
  'nora', 'olive', 'olivia', 'paige', 'pamela', 'patricia', 'paula', 'pauline', 'penelope', 'phoebe',
  'piper', 'poppy', 'priya', 'rachel', 'rebecca', 'regina', 'renee', 'rhea', 'riya', 'rita', 'rosa',
  'rosalie', 'rose', 'rosie', 'ruby', 'ruth', 'sabrina', 'sadie', 'sally', 'samantha', 'sandra', 'sara',
  'sarah', 'savannah', 'scarlett', 'selena', 'serena', 'sharon', 'sheila', 'sienna', 'sofia', 'sophia',
  'sophie', 'stella', 'stephanie', 'susan', 'suzanne', 'sylvia', 'tamara', 'tanya', 'tara', 'tess',
  'tessa', 'theresa', 'tiffany', 'tina', 'valentina', 'valerie', 'vanessa', 'vera', 'veronica',
  'victoria', 'violet', 'vivian', 'wendy', 'whitney', 'yasmin', 'yvonne', 'zara', 'zoe', 'zoey'
]);

/** Men's first names, lower-case. */
export const MAN_NAMES: readonly string[] = Object.freeze([
  'aaron', 'abdul', 'adam', 'adrian', 'ahmed', 'aiden', 'alan', 'albert', 'alberto', 'alejandro', 'alex',
  'alexander', 'alfie', 'alfred', 'ali', 'andre', 'andrew', 'andy', 'angelo', 'anthony', 'antonio',
  'archie', 'arjun', 'arthur', 'austin', 'axel', 'ben', 'benjamin', 'bernard', 'bill', 'blake', 'bob',
  'bobby', 'bradley', 'brandon', 'brian', 'bruce', 'bryan', 'caleb', 'callum', 'calvin', 'cameron',
  'carl', 'carlos', 'carter', 'cedric', 'charles', 'charlie', 'chris', 'christian', 'christopher',
  'clarence', 'cole', 'colin', 'connor', 'craig', 'curtis', 'cyrus', 'dale', 'damian', 'daniel', 'danny',
  'dante', 'darius', 'darren', 'dave', 'david', 'dean', 'dennis', 'derek', 'diego', 'dominic', 'don',
  'donald', 'douglas', 'duncan', 'dylan', 'eddie', 'edgar', 'eduardo', 'edward', 'edwin', 'elias',
  'elijah', 'elliot', 'emmanuel', 'enrique', 'eric', 'ernest', 'ethan', 'eugene', 'evan', 'ezra', 'felix',
  'fernando', 'finn', 'francis', 'frank', 'frankie', 'fred', 'freddie', 'gabriel', 'gareth', 'gary',
  'gavin', 'george', 'gerald', 'gilbert', 'gordon', 'graham', 'grant', 'greg', 'gregory', 'guy', 'harold',
  'harrison', 'harry', 'harvey', 'hassan', 'hector', 'henry', 'herbert', 'hugh', 'hugo', 'ian', 'isaac',
  'ivan', 'jack', 'jackson', 'jacob', 'jake', 'james', 'jamie', 'jared', 'jason', 'javier', 'jay',
  'jeffrey', 'jeremy', 'jerome', 'jesse', 'jim', 'jimmy', 'joe', 'joel', 'john', 'johnny', 'jon',
  'jonathan', 'jordan', 'jorge', 'jose', 'joseph', 'joshua', 'juan', 'julian', 'justin', 'kai', 'karl',
  'keith', 'kenneth', 'kevin', 'kieran', 'kyle', 'lance', 'larry', 'lawrence', 'leo', 'leon', 'leonard',
  'liam', 'lincoln', 'logan', 'louis', 'lucas', 'luis', 'luke', 'malcolm', 'marco', 'marcus', 'mario',
  'mark', 'martin', 'mason', 'matthew', 'max', 'michael', 'miguel', 'miles', 'mohammed', 'muhammad',
  'nathan', 'neil', 'nicholas', 'noah', 'norman', 'oliver', 'omar', 'oscar', 'owen', 'pablo', 'patrick',
  'paul', 'pedro', 'peter', 'philip', 'ralph', 'randy', 'raphael', 'ravi', 'ray', 'raymond', 'reuben',
  'richard', 'ricky', 'robert', 'roberto', 'rodrigo', 'roger', 'roman', 'ronald', 'ross', 'roy', 'rupert',
  'russell', 'ryan', 'samuel', 'scott', 'sean', 'sebastian', 'seth', 'simon', 'spencer', 'stanley',
  'stefan', 'stephen', 'steve', 'steven', 'stuart', 'theo', 'theodore', 'thomas', 'tim', 'timothy',
  'toby', 'todd', 'tom', 'tommy', 'tony', 'travis', 'trevor', 'tristan', 'tyler', 'victor', 'vincent',
  'walter', 'warren', 'wayne', 'william', 'wyatt', 'xavier', 'yusuf', 'zachary', 'zane'
]);

/** A pair of values: the soft-clay look's first, the village look's second. */
export type PerLook = readonly [softClay: number, village: number];

/** Height of a store type's rack model; fashion keeps the look's own racks. */
export const FIXTURE_HEIGHTS: Readonly<Record<string, PerLook>> = Object.freeze({
  auto: [1.5, 1.4],
  beauty: [1, 1],
  crafts: [1.1, 1],
  electronics: [1.15, 1.15],
  food: [1.5, 1.5],
  general: [1, 1],
  home: [1.05, 1.05],
  jewellery: [1.1, 1.05],
  music: [1.4, 1.4],
  pets: [1.6, 1.5],
  sports: [1.75, 1.65],
  toys: [0.95, 0.95],
});

/** Height limit of a store type's display piece on the table. */
export const HERO_HEIGHTS: Readonly<Record<string, PerLook>> = Object.freeze({
  fashion: [0, 1.5],
  auto: [0.95, 0.8],
  beauty: [1, 0.95],
  crafts: [0.85, 0.75],
  electronics: [1, 0.82],
  food: [0.85, 0.8],
  general: [0.85, 0.78],
  home: [0.9, 0.8],
  jewellery: [0.9, 0.85],
  music: [1.35, 1.25],
  pets: [0.9, 0.8],
  sports: [0.9, 0.85],
  toys: [0.9, 0.8],
});

/** Used for a store type that a table lacks. */
export const DEFAULT_FIXTURE_HEIGHT = 1.1;
export const DEFAULT_HERO_HEIGHT = 0.8;
/** The display piece takes at most this share of the table top's width. */
export const HERO_TABLE_SHARE = 0.88;
/** Height the display piece is loaded at, before it is fitted to the table. */
export const HERO_LOAD_HEIGHT = 0.72;

function perLook(table: Readonly<Record<string, PerLook>>, look: CatalogueLook, type: string, fallback: number): number {
  if (!Object.prototype.hasOwnProperty.call(table, type)) return fallback;
  return table[type][look === 'village' ? 1 : 0];
}

/** The rack height of a store type in a look. */
export function fixtureHeight(look: CatalogueLook, type: string): number {
  return perLook(FIXTURE_HEIGHTS, look, type, DEFAULT_FIXTURE_HEIGHT);
}

/** The display piece's height limit of a store type in a look. */
export function heroHeight(look: CatalogueLook, type: string): number {
  return perLook(HERO_HEIGHTS, look, type, DEFAULT_HERO_HEIGHT);
}

/** An axis-aligned box in a normalised model's coordinates. */
export interface RegionBox {
  readonly min: readonly [number, number, number];
  readonly max: readonly [number, number, number];
}

/** Village models whose light, unsaturated parts inside the box take the store's brand tint. */
export const CLOTH_REGIONS: Readonly<Record<string, RegionBox>> = Object.freeze({
  counter: { min: [-0.3, 0.3, -1], max: [0.36, 2, 1] },
  banner: { min: [-2, 0, -1], max: [2, 3, 1] },
});
