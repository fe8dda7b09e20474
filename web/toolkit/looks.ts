// The two looks the shop is drawn in. Which one a build uses is the build's
// own (its context's `look`), handed to what it makes.
import type { LookId } from '../data/types';

export interface Look {
  readonly name: string;
  /** Whether the makers build rounded, smooth geometry (both looks do). */
  readonly round: boolean;
  /** The scene's background colour. */
  readonly bg: string;
}

export const LOOKS: Readonly<Record<LookId, Look>> = Object.freeze({
  'soft-clay': Object.freeze({ name: 'Soft clay', round: true, bg: '#ecdccb' }),
  village: Object.freeze({ name: 'Storybook village', round: true, bg: '#ecdccb' }),
});

/** The address of an icon picture of a look. */
export function iconUrl(look: LookId, name: string): string {
  return `/icons/${look === 'village' ? 'village/' : ''}${name}.png`;
}
