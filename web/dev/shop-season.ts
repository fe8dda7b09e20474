// The shop development page's seasons: the season record for a day of the
// chosen season, sample figures for the live season pieces, and the shop's
// box without the season's ground.
import { Box3, type Object3D } from 'three';
import type { LiveDisplay } from '../boards/displays';
import { liveStats } from '../data/live-stats';
import { blackFridayDate, seasonById, setSeasonState } from '../data/season-calendar';

const YEAR = 2025;

/** Dresses the shop for a day of the season: 2 December for the holidays, else its first day. */
export function dressForSeason(id: string): void {
  const season = seasonById(id);
  const day = id === 'holidays' ? `${YEAR}-12-02` : `${YEAR}-${season?.dates(YEAR)[0] ?? '01-01'}`;
  setSeasonState({ season: season ? id : null, day, orders: 23, blackFriday: blackFridayDate(YEAR) });
}

/** Nine shoppers in the shop and seven orders today, so strands, garland and piles show part-full. */
export function showSampleFigures(live: readonly LiveDisplay[]): void {
  const data = { ...liveStats.data(), present: 9, orders: 7 };
  for (const display of live) display.update(data);
}

export function shopBox(shop: Object3D): Box3 {
  const box = new Box3();
  for (const child of shop.children) if (child.name !== 'season dressing') box.expandByObject(child);
  return box;
}
