// Making a figure for a visitor: the look's person model when the set has
// one, else a figure of blocks; on the figures' layer, and without shadows
// at the cheaper quality levels.
import type { LookId, Visitor } from '../data/types';
import { BlockFigure } from '../toolkit/block-figure';
import type { Figure } from '../toolkit/figure';
import type { ModelSet, PersonModel } from '../toolkit/models';
import { personModelFor } from '../toolkit/people';
import { SkinnedFigure } from '../toolkit/skinned-figure';
import { LAYER_FIGURES, setLayers } from './layers';
import { plainShadow } from './quality';

/** The person model for a visitor or an assistant, or null to build one of blocks. */
export function personModel(assets: ModelSet | null, visitor: Pick<Visitor, 'id' | 'name'>, staff: boolean, look: LookId): PersonModel | null {
  if (!assets) return null;
  if (staff) return (visitor.id === 'staff-3' ? assets.staff2 : null) ?? assets.staff ?? assets.shoppers[0] ?? null;
  if (assets.shoppers.length === 0) return null;
  return assets.byName.get(personModelFor(visitor, look)) ?? assets.shoppers[0];
}

export function makeFigure(assets: ModelSet | null, visitor: Visitor, staff: boolean, look: LookId, quality: number): Figure {
  const model = personModel(assets, visitor, staff, look);
  const figure: Figure = model
    ? new SkinnedFigure(model, visitor, staff, assets?.props.get('basket-full') ?? null)
    : new BlockFigure(visitor, staff);
  setLayers(figure.root, LAYER_FIGURES);
  if (quality >= 1) plainShadow(figure.root);
  return figure;
}
