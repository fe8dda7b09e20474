import type { Build } from './pieces';
export const VILLAGE_PIECES: Record<string, Build> = {};
