// Street mode: the street of stores in a scene of its own, drawn instead of
// the shop while it is on (the shop keeps simulating underneath). Entering
// moves the sky and sun over and flies the camera out; leaving flies back to
// the saved shop view. The street stays centred in the part of the stage the
// stores drawer leaves free.
import { Color, type DirectionalLight, type HemisphereLight, type Object3D, Raycaster, Scene, Vector2, Vector3 } from 'three';

import { seams } from '../data/seams';

import type { LookId } from '../data/types';
import { Street, type StreetStore } from '../outdoors/street';

import type { IconMarkup } from '../outdoors/street-cards';
import { LOOKS } from '../toolkit/looks';

import type { ModelSet } from '../toolkit/models';
import { nightUniform } from '../toolkit/night';
import { makeRoomLight } from '../toolkit/room-light';

import { type CameraShot, CameraFlight, type FlightRig, applyShot, capture, copyShot, defaultView, setLimits } from './camera-flight';

import { HoverThrottle } from './hover-throttle';

import type { ShopScene } from './shop-scene';

export const NIGHT_BACKDROP = '#2b3247';
const DRAG_PX = 6;

/** What street mode works on of the scene. */
export type StreetScene = Pick<
  ShopScene,
  | 'plan' | 'phases' | 'events' | 'camera' | 'controls' | 'renderer' | 'scene' | 'sky' | 'sun' | 'bubbles' | 'host' | 'coins'
  | 'look' | 'built' | 'assets' | 'level' | 'street' | 'view' | 'wide' | 'fit' | 'draw'
>;

export class StreetMode {
  readonly streetScene = new Scene();
  streetBg = new Color(LOOKS['soft-clay'].bg);
  envBase = 0.3;
  row: Street | null = null;
  back: CameraShot = defaultView();
  streetShot: CameraShot = defaultView();
  streetLeft = 0;
  readonly flight: CameraFlight;
  private framing = '';
  private lastDraw = seams().clock.perf();
  private readonly pointer = new HoverThrottle();
  private downX = 0;
  private downY = 0;
  private readonly ray = new Raycaster();
  private readonly clear = new Color();
  /** The daylight's last tint with its night dimming (white until its first relight). */
  private readonly tint = new Color(1, 1, 1);

  constructor(private readonly s: StreetScene, private readonly icons: IconMarkup) {
    this.streetScene.name = 'street';
    this.streetScene.add(makeRoomLight());
    this.flight = new CameraFlight(this.rig, () => (this.s.street ? 'street' : 'shop'), () => this.s.phases.arranging.some());
  }

  private get rig(): FlightRig {
    const s = this.s;
    return {
      camera: s.camera,
      controls: s.controls,
      get view() {
        return s.view;
      },
      set view(v) {
        s.view = v;
      },
      get wide() {
        return s.wide;
      },
      set wide(v) {
        s.wide = v;
      },
      fit: () => s.fit(),
    };
  }

  get on(): boolean {
    return this.s.street;
  }

  // ---- showing and leaving

  showStreet(stores: readonly StreetStore[] | null | undefined): void {
    const s = this.s;
    if (!stores) {
      if (s.street) this.leave();
      return;
    }
    const look: LookId = s.built.look;
    const models: ModelSet | null = s.assets;
    // the street's houses may still be loading at the start: shown now, again once they are in
    if (models?.complete === false) {
      void models.more?.().then(() => {
        if (this.s.street && this.s.assets === models && this.row?.models === models) {
          this.row.dispose();
          this.row = null;
          this.showStreet(stores);
        }
      });
    }
    if (this.row && (this.row.lookId !== look || this.row.models !== models)) {
      this.row.dispose();
      this.row = null;
    }
    if (!this.row) {
      const target = s.sun.target.position;
      this.row = new Street(s.bubbles, target.x, target.z, (id) => s.events.onStreetPick?.(id), look, models, models?.shoppers ?? null, this.icons);
      this.streetScene.add(this.row.root);
      this.streetBg.set(LOOKS[look].bg).multiply(this.tint);
    }
    const rebuilt = this.row.show(stores);
    if (s.street) {
      if (rebuilt) this.lookAtStreet();
    } else this.enter();
    s.draw();
  }

  private enter(): void {
    const s = this.s;
    const p = s.phases;
    s.street = true;
    p.arrange.run(false);
    p.followShopper.run(null);
    p.unhover.run();
    p.hideBubbles.run();
    p.stopCoins.run();
    p.brighten.run(0);
    p.shutter.run();
    s.coins.visible = false;
    this.lights(this.streetScene);
    this.relit();
    if (!this.flight.flying) capture(this.rig, this.back);
    this.framing = this.framingKey();
    s.controls.enableRotate = true;
    s.controls.minZoom = 0.6;
    this.lookAtStreet();
  }

  private leave(): void {
    const s = this.s;
    s.street = false;
    this.row?.hide();
    s.renderer.domElement.style.cursor = '';
    this.lights(s.scene);
    this.shadowReach(15);
    s.controls.enableRotate = true;
    s.controls.minZoom = 0.6;
    // the shop's size or floor changed meanwhile: back to its new framing
    if (this.framingKey() !== this.framing) this.reframeBack();
    this.flyTo(this.back);
    s.draw();
  }

  private framingKey(): string {
    return `${this.s.plan.w}x${this.s.plan.d}/${this.s.level}`;
  }

  /** The saved shop view, framed again for the present floor. */
  private reframeBack(): void {
    const now = capture(this.rig);
    // the floors' framing updates the controls: the street's limits must not bend the shop's view
    setLimits(this.s.controls, 'flight');
    applyShot(this.rig, this.back);
    this.s.phases.frameCamera.run();
    capture(this.rig, this.back);
    applyShot(this.rig, now);
  }

  private lights(into: Scene): void {
    const s = this.s;
    const sky: HemisphereLight = s.sky;
    const sun: DirectionalLight = s.sun;
    const target: Object3D = sun.target;
    into.add(sky, sun, target);
  }

  /** The daylight's tint and environment strength, also for the street. */
  relight(tint: Color, envBase: number, strength = 1): void {
    this.envBase = envBase;
    this.tint.copy(tint).multiplyScalar(strength);
    this.streetBg.set(LOOKS[this.s.built.look].bg).multiply(this.tint);
    this.streetScene.environmentIntensity = envBase;
  }

  private relit(): void {
    this.streetScene.environmentIntensity = this.envBase;
  }

  private shadowReach(reach: number): void {
    const cam = this.s.sun.shadow.camera;
    cam.left = -reach;
    cam.right = reach;
    cam.updateProjectionMatrix();
  }

  // ---- aiming

  private widths(): { stageW: number; stageH: number; r: number } {
    const host = this.s.host;
    const stageW = host.clientWidth || 0;
    const stageH = host.clientHeight || 1;
    const page = host.ownerDocument.defaultView?.innerWidth ?? stageW;
    return { stageW, stageH, r: stageW === 0 ? stageW : Math.min(stageW, page || stageW) };
  }

  lookAtStreet(): void {
    const row = this.row;
    if (!row) return;
    this.shadowReach(Math.max(15, row.reach));
    const look = row.look;
    const goal: CameraShot = { target: look.target.clone(), radius: look.radius, phi: look.phi, theta: look.theta, zoom: 1, view: look.view, wide: look.wide };
    const { stageW, stageH, r } = this.widths();
    const f = Math.max(0.45 * r, r - this.streetLeft);
    if (stageW > 0 && f > 0) goal.wide = (look.wide * stageW) / f;
    if (this.streetLeft > 0 && stageW > 0) {
      const u = (2 * Math.max(goal.view, goal.wide / (stageW / stageH))) / stageH;
      const o = ((r - f) / 2) * u;
      goal.target.x += -Math.cos(goal.theta) * o;
      goal.target.z += Math.sin(goal.theta) * o;
    }
    copyShot(this.streetShot, goal);
    this.flyTo(goal);
  }

  streetRoom(pixels: number): void {
    const next = Math.max(0, Math.round(pixels));
    if (next === this.streetLeft) return;
    const old = this.streetLeft;
    this.streetLeft = next;
    if (!this.s.street) return;
    if (this.untouched()) this.lookAtStreet();
    else this.slide(old, next);
  }

  private untouched(): boolean {
    if (this.flight.flying) return true;
    const now = capture(this.rig);
    const aim = this.streetShot;
    return now.target.distanceTo(aim.target) <= 0.05 && Math.abs(now.phi - aim.phi) <= 0.01
      && Math.abs(now.theta - aim.theta) <= 0.01 && Math.abs(now.zoom - aim.zoom) <= 0.01;
  }

  private slide(oldX: number, newX: number): void {
    const { stageW, stageH, r } = this.widths();
    const covered = (x: number) => (r - Math.max(0.45 * r, r - x)) / 2;
    const pose = capture(this.rig);
    const aspect = stageW / stageH || 1;
    const world = ((covered(newX) - covered(oldX)) * 2 * Math.max(pose.view, pose.wide / aspect)) / pose.zoom / stageH;
    const right = new Vector3().setFromMatrixColumn(this.s.camera.matrixWorld, 0).setY(0).normalize();
    pose.target.addScaledVector(right, -world);
    this.flyTo(pose);
  }

  flyTo(pose: CameraShot): void {
    this.flight.fly(pose, seams().reducedMotion());
  }

  // ---- input in the street

  grab(e: PointerEvent): void {
    this.downX = e.clientX;
    this.downY = e.clientY;
  }

  move(e: PointerEvent): void {
    if (!this.s.street) return;
    if (e.buttons) {
      this.unhover();
      return;
    }
    if (this.pointer.note(e)) this.hover();
  }

  private aim(x: number, y: number): Raycaster {
    const rect = this.s.renderer.domElement.getBoundingClientRect();
    const ndc = new Vector2(((x - rect.left) / (rect.width || 1)) * 2 - 1, -((y - rect.top) / (rect.height || 1)) * 2 + 1);
    this.ray.setFromCamera(ndc, this.s.camera);
    return this.ray;
  }

  hover(): void {
    this.pointer.ran();
    if (!this.s.street || !this.row) return;
    const over = this.row.hover(this.aim(this.pointer.x, this.pointer.y).ray);
    this.s.renderer.domElement.style.cursor = over ? 'pointer' : '';
  }

  unhover(): void {
    this.pointer.due = false;
    this.row?.hover(null);
  }

  pick(e: MouseEvent): void {
    if (!this.s.street || !this.row) return;
    if (Math.hypot(e.clientX - this.downX, e.clientY - this.downY) >= DRAG_PX) return;
    const id = this.row.pick(this.aim(e.clientX, e.clientY).ray);
    if (id !== undefined) this.s.events.onStreetPick?.(id);
  }

  // ---- drawing

  /** Draws the street instead of the shop; false while there is no street to draw. */
  draw(): boolean {
    const row = this.row;
    if (!row) return false;
    const s = this.s;
    const clock = seams().clock.perf();
    const d = Math.min(0.1, Math.max(0, (clock - this.lastDraw) / 1000));
    this.lastDraw = clock;
    s.phases.easeNight.run(d);
    this.flight.step(d);
    if (this.pointer.ready(true, clock)) this.hover();
    row.step(d);
    s.controls.update();

    const n = nightUniform.value;
    const [sky, sun, env] = [s.sky.intensity, s.sun.intensity, this.streetScene.environmentIntensity];
    s.sky.intensity = sky * (1 - 0.45 * n);
    s.sun.intensity = sun * (1 - 0.55 * n);
    this.streetScene.environmentIntensity = env * (1 - 0.5 * n);
    const r = s.renderer;
    r.setClearColor(this.clear.copy(this.streetBg).lerp(new Color(NIGHT_BACKDROP), 0.75 * n), 1);
    r.clear();
    s.camera.layers.enableAll();
    r.render(this.streetScene, s.camera);
    s.sky.intensity = sky;
    s.sun.intensity = sun;
    this.streetScene.environmentIntensity = env;
    row.place(s.camera, s.host.clientWidth || 1, s.host.clientHeight || 1);
    return true;
  }

  /** Before a shop frame: a flight back from the street, or one the floors asked for. */
  step(d: number): void {
    if (!this.s.street) this.flight.step(d);
  }

  dispose(): void {
    if (this.s.street) {
      this.s.street = false;
      this.lights(this.s.scene);
      this.shadowReach(15);
      setLimits(this.s.controls, 'shop');
      this.s.controls.enabled = true;
    }
    this.row?.dispose();
    this.row = null;
  }
}
