import type { Build } from './pieces';
export const SOFT_CLAY_PIECES: Record<string, Build> = {};
