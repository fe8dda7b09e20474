// The catalogue's seasonal rows: the holiday pieces and the pieces of the
// other five seasons, in the sheet's order.
import type { AccessoryModels, AccessoryRow, AccessorySpot } from './accessory-row';
import { buildGarland, buildGiftStack, buildHolidayTree, buildSnowman, buildWreath } from './holiday-pieces';
import { SEASON_CARDS } from './season-cards';
import { buildSeasonModel, buildSeasonWallPiece } from './season-model';
import { buildSeasonPile, type PileKind } from './season-pile';
import { buildSeasonStrand, type StrandKind } from './season-strand';

const FLOOR_SPOT: AccessorySpot = { x: 1, z: 0.72, yaw: 0 };
const PILE_SPOT: AccessorySpot = { x: 1.82, z: 1.68, yaw: 0 };
const LEFT_SPOT: AccessorySpot = { z: 6.2 };
const BACK_SPOT: AccessorySpot = { x: 3.15 };
const STREET_SPOT: AccessorySpot = { x: 0.95, z: 8.6, fromRight: 1 };
/** Street pieces turn a little towards the road. */
const STREET_TURN = 0.55;

type CardName = keyof typeof SEASON_CARDS;

const seasonal = (
  id: string, name: string, kind: AccessoryRow['kind'], spot: AccessorySpot, build: AccessoryRow['build'], solid = false,
): AccessoryRow => ({ id, name, group: 'Seasonal', kind, spot, ...(solid ? { solid } : {}), build });

const modelled = (id: string, name: string, card: CardName): AccessoryRow =>
  seasonal(id, name, 'floor', FLOOR_SPOT, (_look, m) => buildSeasonModel(m, id, SEASON_CARDS[card]), true);
const street = (id: string, name: string, card: CardName): AccessoryRow =>
  seasonal(id, name, 'street', STREET_SPOT, (_look, m) => buildSeasonModel(m, id, SEASON_CARDS[card], STREET_TURN));
const hung = (id: string, name: string, of: string): AccessoryRow =>
  seasonal(id, name, 'left', LEFT_SPOT, (_look, m) => buildSeasonWallPiece(m, id, {
    title: name, sub: `Hung in the window for ${of}. It comes back by itself each year.`, rows: [],
  }));
const strand = (id: string, name: string, kind: StrandKind): AccessoryRow =>
  seasonal(id, name, 'back', BACK_SPOT, (look) => buildSeasonStrand(look, kind, id));
const pile = (id: string, name: string, kind: PileKind): AccessoryRow =>
  seasonal(id, name, 'floor', PILE_SPOT, (look) => buildSeasonPile(look, kind, id), true);

export const SEASON_ROWS: readonly AccessoryRow[] = Object.freeze([
  seasonal('xmas-tree', 'Holiday tree', 'floor', FLOOR_SPOT, buildHolidayTree, true),
  seasonal('wreath', 'Holiday wreath', 'left', LEFT_SPOT, (_look, m) => buildWreath(m)),
  seasonal('garland', 'Garland of lights', 'back', BACK_SPOT, (look) => buildGarland(look)),
  seasonal('gift-stack', 'Gift stack', 'floor', PILE_SPOT, (look) => buildGiftStack(look), true),
  seasonal('snowman', 'Snowman', 'street', STREET_SPOT, buildSnowman),
  modelled('sale-bin', 'Sale bin', 'saleBin'),
  hung('party-star', 'Gold star', 'the new year sales'),
  strand('star-tinsel', 'Gold star tinsel', 'stars'),
  pile('bag-pile', 'Shopping bag pile', 'bags'),
  street('balloon-column', 'Balloon column', 'balloons'),
  modelled('rose-cart', 'Rose cart', 'roseCart'),
  hung('heart-wreath', 'Heart wreath', 'Valentine\u2019s'),
  strand('heart-string', 'String of hearts', 'hearts'),
  pile('heart-boxes', 'Heart boxes', 'hearts'),
  street('heart-topiary', 'Heart topiary', 'heartTopiary'),
  modelled('flower-stand', 'Flower stand', 'flowerStand'),
  hung('hanging-basket', 'Hanging basket', 'the spring sale'),
  strand('flower-garland', 'Flower garland', 'flowers'),
  pile('tulip-pots', 'Tulip pots', 'pots'),
  street('flower-barrow', 'Flower barrow', 'barrow'),
  modelled('globe', 'Classroom globe', 'globe'),
  hung('school-bell', 'School bell', 'back to school'),
  strand('crayon-row', 'Crayon row', 'crayons'),
  pile('book-pile', 'Book pile', 'books'),
  street('backpacks', 'Backpacks', 'backpacks'),
  modelled('scarecrow', 'Scarecrow', 'scarecrow'),
  hung('ghost-lantern', 'Ghost lantern', 'Halloween'),
  strand('leaf-garland', 'Autumn leaf garland', 'leaves'),
  pile('pumpkins', 'Pumpkin patch', 'pumpkins'),
  street('pumpkin-cart', 'Pumpkin cart', 'pumpkinCart'),
]);
