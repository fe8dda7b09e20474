// The scene's catalogue as the shop sheet lists it: prices from the stamps
// table, free pieces counted as owned, and a season's pieces shown only while
// their season runs unless the store already owns them; a few pieces are
// listed only once owned.
import { seasonOfPiece } from '../../data/season-calendar';
import type { SeasonProgress } from '../../data/season-progress';
import { seasonPieceHint } from '../../data/season-texts';
import { HIDDEN_UNTIL_OWNED, priceOf } from '../../data/stamps';
import type { CatalogueRow } from '../../scene/phases';
import type { SheetRow } from '../../ui/shop-sheet';

export function sheetRows(
  rows: readonly CatalogueRow[],
  owned: (id: string) => boolean,
  progress: Pick<SeasonProgress, 'now' | 'progress'> | null,
): SheetRow[] {
  const out: SheetRow[] = [];
  for (const row of rows) {
    if ('building' in row && row.building) {
      out.push(row);
      continue;
    }
    const price = priceOf(row.id);
    const season = seasonOfPiece(row.id);
    // a season's piece is only ever had by earning it, priced or not
    const has = price?.earned !== undefined || season ? owned(row.id) : (price?.price ?? 0) === 0 || owned(row.id);
    if (HIDDEN_UNTIL_OWNED.includes(row.id) && !owned(row.id)) continue;
    if (season) {
      if (!has && progress?.now()?.id !== season.id) continue;
      const earned = price?.earned ?? (has ? `Earned during ${season.of}` : seasonPieceHint(row.id, progress));
      out.push({ id: row.id, name: row.name, group: row.group, price: 0, currency: 'stamps', owned: has, earned });
      continue;
    }
    out.push({
      id: row.id, name: row.name, group: row.group, price: price?.price ?? 0, currency: 'stamps', owned: has,
      ...(price?.earned !== undefined ? { earned: price.earned } : {}),
    });
  }
  return out;
}
