// The shop's daylight as a feature: the controller's hour (page event) or a
// dev page's (scene operation) sets the night, each frame eases it and
// follows the shutter, and an order's flash brightens the lights.
import { DisposableStore } from '../../base/lifecycle';
import { seams } from '../../data/seams';
import { shutterAmount } from '../../boards/quiet-shutter';
import { Daylight } from '../../scene/daylight';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';

function installDaylight({ page, scene }: FeatureContext) {
  const own = new DisposableStore();
  const p = scene.phases;
  const daylight = new Daylight({
    sky: scene.sky,
    sun: scene.sun,
    scene: scene.scene,
    shade: scene.shade,
    showing: () => scene.ready && !seams().isHidden(),
    tintTown: (tint, strength) => p.tintBackdrop.run(tint, strength),
    tintStreet: (tint, envBase, strength) => p.relightStreet.run(tint, envBase, strength),
  });
  const setHour = (hour: number | null) => daylight.setHour(hour);
  own.add(page.onDidChangeStoreHour.listen(setHour));
  own.add(p.setDaylight.add(setHour));
  own.add(p.easeNight.add((dt) => daylight.ease(dt)));
  own.add(p.shutter.add(() => daylight.followShutter(scene.street ? 0 : shutterAmount(scene.world.displays))));
  own.add(p.brighten.add((lift) => daylight.brighten(lift)));
  return own;
}

export const daylightFeature: Feature = {
  name: 'daylight',
  windows: BOTH_WINDOWS,
  install: installDaylight,
};
