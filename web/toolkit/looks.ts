// The two looks the shop is drawn in, and which one is current.
import type { LookId } from '../data/types';
import { emptyMakerCaches } from './caches';

export interface Look {
  readonly name: string;
  /** Whether the makers build rounded, smooth geometry. */
  readonly round: boolean;
  /** The scene's background colour. */
  readonly bg: string;
}

export const LOOKS: Readonly<Record<LookId, Look>> = Object.freeze({
  'soft-clay': Object.freeze({ name: 'Soft clay', round: true, bg: '#ecdccb' }),
  village: Object.freeze({ name: 'Storybook village', round: true, bg: '#ecdccb' }),
});

let look: LookId = 'soft-clay';

export function currentLook(): LookId {
  return look;
}

export function isVillage(): boolean {
  return look === 'village';
}

/** Whether the current look builds rounded forms. */
export function lookIsRound(): boolean {
  return LOOKS[look].round;
}

/**
 * Makes the look current and frees the makers' shared resources: meshes made
 * before keep disposed ones, so everything built with the makers is rebuilt next.
 */
export function setLook(id: LookId): void {
  look = id;
  emptyMakerCaches();
}

/** The address of an icon picture of the current look. */
export function iconUrl(name: string): string {
  return `/icons/${look === 'village' ? 'village/' : ''}${name}.png`;
}
