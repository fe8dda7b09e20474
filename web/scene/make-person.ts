// Making a figure for a visitor: the look's person model when the set has
// one, else a figure of blocks; on the figures' layer, and without shadows
// at the cheaper quality levels; the ground shadow is drawn with the others
// in one batch.
import type { LookId, Visitor } from '../data/types';
import type { BuildContext } from '../toolkit/build-context';
import { BlockFigure } from '../toolkit/block-figure';
import type { BagKind } from '../toolkit/identity';
import type { Figure } from '../toolkit/figure';
import { Mesh } from 'three';
import type { ModelSet, PersonModel } from '../toolkit/models';
import { personModelFor } from '../toolkit/people';
import { SkinnedFigure } from '../toolkit/skinned-figure';
import { LAYER_FIGURES, setLayers } from './layers';
import { gatePose } from './pose-gate';
import { handOverBlob } from './ground-shadows';
import { plainShadow } from './quality';

/** The person model for a visitor or an assistant, or null to build one of blocks. */
export function personModel(assets: ModelSet | null, visitor: Pick<Visitor, 'id' | 'name'>, staff: boolean, look: LookId): PersonModel | null {
  if (!assets) return null;
  if (staff) return (visitor.id === 'staff-3' ? assets.staff2 : null) ?? assets.staff ?? assets.shoppers[0] ?? null;
  if (assets.shoppers.length === 0) return null;
  return assets.byName.get(personModelFor(visitor, look)) ?? assets.shoppers[0];
}

/** A figure for a visitor or an assistant of the build `built`, whose models are `assets`. */
export function makeFigure(
  assets: ModelSet | null, visitor: Visitor, staff: boolean, built: Pick<BuildContext, 'look' | 'identity'>, quality: number,
): Figure {
  const { look } = built;
  const model = personModel(assets, visitor, staff, look);
  // the village carries its paper-bag model, in the build's store colours
  const bag: BagKind = { identity: built.identity, look, model: (look === 'village' ? assets?.props.get('paper-bag') : null) ?? null };
  const figure: Figure = model
    ? new SkinnedFigure(model, visitor, staff, assets?.props.get('basket-full') ?? null, bag)
    : new BlockFigure(visitor, staff, bag);
  gatePose(figure);
  setLayers(figure.root, LAYER_FIGURES);
  bodyShadowOnly(figure);
  handOverBlob(figure.root);
  if (quality >= 1) plainShadow(figure.root);
  return figure;
}

/** Only the body casts into the shadow map: what a figure carries or wears would cost a shadow call each. */
function bodyShadowOnly(figure: Figure): void {
  figure.root.traverse((o) => {
    if (o instanceof Mesh && o.castShadow) {
      let p: typeof o.parent = o;
      while (p && p !== figure.body && p !== figure.root) p = p.parent;
      if (p !== figure.body) o.castShadow = false;
    }
  });
}
