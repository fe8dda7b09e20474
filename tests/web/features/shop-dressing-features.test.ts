// The daylight, dressing and van features on the scene's phases and the
// page's events: what each hands on, and that they give it all back.
import type { LookId } from '../../../web/data/types';
import { NIGHT_KEEPS } from '../../../web/scene/daylight';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { BoxGeometry, Color, Group, Mesh } from 'three';
import { Van } from '../../../web/boards/van';
import { installSeams } from '../../../web/data/seams';
import type { StartUpContext } from '../../../web/features/contract';
import { daylightFeature } from '../../../web/features/daylight';
import { dressingFeature } from '../../../web/features/dressing';
import { listeners, makePageEvents } from '../../../web/features/page-events';
import { vanFeature } from '../../../web/features/van';
import { makeScenePhases, registrations } from '../../../web/scene/phases';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { DisposableStore } from '../../../web/base/lifecycle';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';

let restore: () => void;
let restoreHidden: () => void;
beforeAll(() => {
  restore = useNodeCanvas();
  restoreHidden = installSeams({ isHidden: () => true });
});
afterAll(() => {
  restoreHidden();
  restore();
});

function context() {
  const phases = makeScenePhases();
  const page = makePageEvents();
  const van = new Van(look, new Group().add(new Mesh(new BoxGeometry())), { name: 'Fern' }, new DisposableStore());
  let arranging = false;
  phases.arranging.add(() => arranging);
  const scene = {
    phases,
    ready: true,
    shop: { van, own: { board: [], window: [], podium: null, frames: [], till: null, shelf: null } },
    sky: { color: new Color(), groundColor: new Color(), intensity: 0.55 },
    sun: { color: new Color(), intensity: 2.25 },
    scene: { environmentIntensity: 0.3 },
    shade: { style: { setProperty: () => {} } },
  };
  const ctx = { window: 'main', page, scene } as unknown as StartUpContext;
  return { ctx, phases, page, scene, van, arrange: (on: boolean) => (arranging = on) };
}

describe('the shop-dressing features', () => {
  it('the page hour sets the night; an order sends the van; arranging parks it', () => {
    const { ctx, phases, page, scene, van, arrange } = context();
    const own = [daylightFeature, dressingFeature, vanFeature].map((f) => f.install(ctx));
    page.onDidChangeStoreHour.fire(22);
    // hidden: the night jumps there
    expect(scene.sun.intensity).toBeCloseTo(2.25 * NIGHT_KEEPS.sun);
    expect(scene.sun.color.getHexString()).not.toBe(new Color('#ffd9a8').getHexString());
    phases.vanTrip.run(false);
    phases.vanSlice.run(1.5);
    expect(van.body.position.x).toBeCloseTo(-6.5);
    arrange(true);
    phases.parkVan.run();
    expect([van.parked, van.body.position.x]).toEqual([true, 0]);
    phases.showProducts.run([{ title: 'a', image: 'x' }]);
    phases.dress.run();
    own.forEach((d) => d.dispose());
    // only the test's own arranging answer stays
    expect([registrations(phases), listeners(page)]).toEqual([1, 0]);
  });
});
