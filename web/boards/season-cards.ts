// The inspect cards of the modelled season pieces: each reads what its piece
// stands for from the day's statistics.
import type { LiveStatsData } from '../data/live-stats';
import { zoneCityName } from '../data/places';
import { formatCount } from '../data/quantities';
import type { InspectCard } from './inspect';

export type SeasonCardMaker = (data: LiveStatsData) => InspectCard;


/** The city part of an IANA zone name: America/New_York gives New York. */
export const cityOfZone = zoneCityName;

const card = (title: string, sub: string, rows: [string, string][]): InspectCard => ({ title, sub, rows });

export const SEASON_CARDS = Object.freeze({
  saleBin: (d: LiveStatsData) => card('Sale bin', 'The new year sales. Your visitors today.', [
    ['Visitors today', formatCount(d.visits)], ['Orders this month', formatCount(d.monthOrders)],
  ]),
  balloons: (d: LiveStatsData) => card('Balloon column', 'Up for the new year sales.', [
    ['Busiest hour today', d.busiestToday ? `${d.busiestToday.hour}:00, ${formatCount(d.busiestToday.n)} visits` : 'Not yet'],
  ]),
  roseCart: (d: LiveStatsData) => card('Rose cart', 'Valentine\u2019s. Your returning customers today.', [
    ['Returning customers today', formatCount(d.returning)], ['Orders today', formatCount(d.orders)],
  ]),
  heartTopiary: (d: LiveStatsData) => card('Heart topiary', 'Up for Valentine\u2019s.', [
    ['Orders this month', formatCount(d.monthOrders)],
  ]),
  flowerStand: (d: LiveStatsData) => card('Flower stand', 'The spring sale. What is wanted today.',
    (d.top ?? []).slice(0, 3).map((p, i): [string, string] => [`#${i + 1}`, p.title])),
  barrow: (d: LiveStatsData) => card('Flower barrow', 'Up for the spring sale.', [['Visitors today', formatCount(d.visits)]]),
  globe: (d: LiveStatsData) => card('Classroom globe', 'Back to school. Where your shoppers were from, the last two weeks.',
    (d.zones ?? []).slice(0, 3).map((z): [string, string] => [cityOfZone(z.zone), formatCount(z.n)])),
  backpacks: (d: LiveStatsData) => card('Backpacks', 'Up for back to school.', [
    ['Shoppers in the shop now', formatCount(d.present)],
  ]),
  scarecrow: (d: LiveStatsData) => card('Scarecrow', 'Halloween. Carts left behind today.', [
    ['Carts left today', formatCount(d.abandoned)], ['Orders today', formatCount(d.orders)],
  ]),
  pumpkinCart: (d: LiveStatsData) => card('Pumpkin cart', 'Up for Halloween.', [['Visitors today', formatCount(d.visits)]]),
} satisfies Record<string, SeasonCardMaker>);
