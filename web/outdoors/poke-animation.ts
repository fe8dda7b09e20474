// A bird's hop when clicked: crouch, hop with a flutter and a half turn,
// land, settle back. With reduced motion only a short squash and tilt.
import { Euler, Vector3, type Object3D } from 'three';

const CALM_SECS = 0.3;
const HOP_SECS = 1.7;
/** A hop this young is not restarted by another poke. */
const NO_RESTART_SECS = 0.9;

export class PokeAnimation {
  readonly obj: Object3D;
  t = -1;
  calm = false;
  private readonly restPosition: Vector3;
  private readonly restRotation: Euler;
  private readonly restScale: Vector3;

  constructor(obj: Object3D) {
    this.obj = obj;
    this.restPosition = obj.position.clone();
    this.restRotation = obj.rotation.clone();
    this.restScale = obj.scale.clone();
  }

  poke(calm: boolean): void {
    if (this.t >= 0 && this.t < NO_RESTART_SECS) return;
    this.t = 0;
    this.calm = calm;
  }

  step(dt: number): void {
    if (this.t < 0) return;
    this.t += dt;
    const t = this.t;
    const L = this.calm ? CALM_SECS : HOP_SECS;
    let lift = 0;
    let stretch = 1;
    let spread = 1;
    let turn = 0;
    let roll = 0;
    let pitch = 0;
    if (t >= L) this.t = -1;
    else if (this.calm) {
      stretch = 1 - 0.06 * Math.sin((Math.PI * t) / CALM_SECS);
      roll = 0.12 * Math.sin((Math.PI * t) / CALM_SECS);
    } else if (t < 0.12) {
      const e = Math.sin((t / 0.12) * (Math.PI / 2));
      stretch = 1 - 0.18 * e;
      spread = 1 + 0.08 * e;
    } else if (t < 0.78) {
      const e = (t - 0.12) / 0.66;
      const s = Math.sin(Math.PI * e);
      lift = 0.42 * s;
      stretch = 1 + 0.1 * s;
      spread = 1 - 0.04 * s;
      pitch = 0.22 * Math.sin(70 * t) * s;
      turn = 1.1 * Math.sin((Math.PI * e) / 2);
    } else if (t < 0.95) {
      const e = (t - 0.78) / 0.17;
      stretch = 1 - 0.16 * Math.sin(Math.PI * e);
      spread = 1 + 0.07 * Math.sin(Math.PI * e);
      turn = 1.1;
    } else {
      const e = (t - 0.95) / (L - 0.95);
      roll = 0.32 * Math.max(0, Math.sin(4 * Math.PI * e)) * (1 - e);
      turn = 1.1 * (1 - (3 * e * e - 2 * e * e * e));
    }
    const o = this.obj;
    o.position.copy(this.restPosition);
    o.position.y += lift;
    o.scale.set(this.restScale.x * spread, this.restScale.y * stretch, this.restScale.z * spread);
    o.rotation.set(this.restRotation.x + pitch, this.restRotation.y + turn, this.restRotation.z - roll, this.restRotation.order);
    o.updateMatrix();
  }
}
