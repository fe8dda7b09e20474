// Triangle budgets for software GL: sixty shoppers share a frame and every
// shadow-casting triangle is drawn twice, so each kind of model has a ceiling.
import { PEOPLE_MODELS } from '../../../web/toolkit/catalogue';

export const BUDGETS = { figure: 800, piece: 1500, house: 2500 } as const;

/** The ceiling for a model file, by its key under /models/. */
export function budgetOf(key: string): number {
  const name = key.split('/').pop()!.replace(/\.glb$/, '');
  if (!key.includes('/types/') && PEOPLE_MODELS.includes(name)) return BUDGETS.figure;
  if (/house/.test(name)) return BUDGETS.house;
  return BUDGETS.piece;
}
