// The shop sheet's words about the seasons: how a season piece is earned and
// the line under the "Seasonal" heading.
import { daysLeftInSeason, seasonOfPiece } from './season-calendar';
import type { SeasonProgress } from './season-progress';

type Progress = Pick<SeasonProgress, 'now' | 'progress'>;

export function seasonPieceHint(piece: string, progress: Progress | null): string {
  const season = seasonOfPiece(piece);
  if (!season || !progress) return 'Earned in its season';
  const n = season.pieces.indexOf(piece) + 1 - progress.progress(season).days;
  return n <= 1 ? `Open the app on another day of ${season.of}` : `Open the app on ${n} more days of ${season.of}`;
}

export function seasonalNote(progress: Progress | null, owned: (id: string) => boolean, today: string): string {
  const season = progress?.now() ?? null;
  if (!season) {
    return 'Pieces you earned in a season. They come back into the shop by themselves while their season runs.';
  }
  if (season.pieces.length === 0) {
    return `${season.name} is on. Its set is still being made; pieces you earned in other seasons are below, to place whenever you like.`;
  }
  const left = daysLeftInSeason(season, today);
  const have = season.pieces.filter(owned).length;
  return `${season.name}, ${season.when}: ${left} day${left === 1 ? '' : 's'} left. Each day you open the app brings the next piece: ${have} of ${season.pieces.length} so far. They are yours for good and come back each year.`;
}
