export type Look = 'soft-clay' | 'village';
export const LOOKS: readonly Look[] = ['soft-clay', 'village'];
