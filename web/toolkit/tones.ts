// The wood, dark, metal and accent tones of the counter fixtures, per look,
// and the fixed inks and card colours their faces are drawn in.
import type { LookId } from '../data/types';

export const LABEL_INK = '#4a3f3c';
export const CARD_FILL = '#fffaf2';
export const CARD_LINE = '#dcc8ad';

export const woodTone = (look: LookId): string => (look === 'village' ? '#c2854d' : '#c79a6b');
export const darkTone = (look: LookId): string => (look === 'village' ? '#96603a' : '#8a6a58');
export const metalTone = (look: LookId): string => (look === 'village' ? '#d9aa4a' : '#8d8f96');
export const accentTone = (look: LookId): string => (look === 'village' ? '#4c857d' : '#3f8f8a');
