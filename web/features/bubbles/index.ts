// The speech bubbles over the figures, placed after each drawn frame, with
// the product pictures they show. Both windows run it.
import { Vector3 } from 'three';
import { type Disposable, DisposableStore } from '../../base/lifecycle';
import { SpeechBubbles } from '../../scene/bubbles';
import { BOTH_WINDOWS, type Feature, type SceneView } from '../contract';

export interface BubblesPart extends Disposable {
  bubbles: SpeechBubbles;
}

const probe = new Vector3();

/** Adds the bubbles' steps to the scene's phases; disposing takes every card off the layer. */
export function installBubbles(scene: SceneView): BubblesPart {
  const p = scene.phases;
  const own = new DisposableStore();
  const bubbles = new SpeechBubbles(scene.bubbles);
  own.add(p.placeBubbles.add(() => {
    bubbles.placeBubbles(scene.built.look, {
      agents: [...scene.people.values(), ...scene.staff],
      project: (px, py, pz) => {
        probe.set(px, py, pz).project(scene.camera);
        return { x: probe.x, y: probe.y };
      },
      zoom: scene.camera.zoom,
      width: scene.host.clientWidth || 1,
      height: scene.host.clientHeight || 1,
      upper: scene.level === 1,
      selected: scene.selected,
    });
  }));
  own.add(p.dropBubble.add((agent) => bubbles.dropBubble(agent)));
  own.add(p.hideBubbles.add(() => bubbles.hideAll()));
  own.add(p.productImage.add((handle, url) => bubbles.productImage(handle, url)));
  own.defer(() => {
    for (const agent of [...bubbles.bubbleEls.keys()]) bubbles.dropBubble(agent);
  });
  return { bubbles, dispose: () => own.dispose() };
}

export const bubblesFeature: Feature = {
  name: 'bubbles',
  windows: BOTH_WINDOWS,
  install: (context) => installBubbles(context.scene),
};
