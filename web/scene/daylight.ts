// The shop's daylight: the night amount eased toward the store's hour, the
// lights tinted by it, dimmed by the quiet-hours shutter and brightened
// briefly when an order lands.
import { Color } from 'three';
import { setLampGlow } from '../toolkit/lamps';
import { nightFactor, nightTint } from '../toolkit/lighting';
import { setNight } from '../toolkit/night';

const SKY = new Color('#dfe8ff');
const SKY_GROUND = new Color('#f0c49e');
const SUN = new Color('#ffd9a8');
const SKY_BASE = 0.55;
const SUN_BASE = 2.25;
/**
 * The tint alone leaves full night at about two-thirds of the day's light,
 * which reads as early evening: at full night the lights also keep only these
 * shares of their day strength, and the town and street (their sky included)
 * this share of their colour, so the lit windows and lamps stand out.
 */
export const NIGHT_KEEPS = { sun: 0.12, sky: 0.25, environment: 0.25, backdrop: 0.22 } as const;
/** A light's strength share at a night amount: whole by day, `keep` at full night. */
export function nightStrength(night: number, keep: number): number {
  return 1 - (1 - keep) * night;
}
/** A whole change of night takes 2 s of drawing. */
const NIGHT_PER_SECOND = 0.5;

export interface DaylightHost {
  readonly sky: { color: Color; groundColor: Color; intensity: number };
  readonly sun: { color: Color; intensity: number };
  readonly scene: { environmentIntensity: number };
  readonly shade: { style: { setProperty(name: string, value: string): void } };
  /** Whether a change shows now: the scene is ready and the page visible. */
  showing(): boolean;
  /** The lamps' glow; the toolkit's by default. */
  lampGlow?(value: number): void;
  /** Page-wide night of the night-aware materials; the toolkit's by default. */
  night?(value: number): void;
  /** The town behind the shop takes the same tint, its light and sky dimmed to `strength`. */
  tintTown?(tint: Color, strength: number): void;
  /** The street of stores takes the same tint and environment strength, its sky dimmed to `strength`. */
  tintStreet?(tint: Color, envBase: number, strength: number): void;
}

export class Daylight {
  night = 0;
  nightTo = 0;
  envBase = 0.3;
  quiet = 0;
  lift = 0;
  private readonly tint = new Color();

  constructor(private readonly host: DaylightHost) {}

  /** The store's hour, or null with day and night off. */
  setHour(hour: number | null): void {
    const want = nightFactor(hour);
    if (want === this.nightTo) return;
    this.nightTo = want;
    if (!this.host.showing()) {
      this.night = want;
      this.relight();
    }
  }

  /** One drawn frame of `dt` seconds. */
  ease(dt: number): void {
    if (this.night === this.nightTo) return;
    const room = NIGHT_PER_SECOND * dt;
    const gap = this.nightTo - this.night;
    this.night = Math.abs(gap) <= room ? this.nightTo : this.night + Math.sign(gap) * room;
    this.relight();
  }

  /** The shutter's amount, read each frame. */
  followShutter(amount: number): void {
    if (Math.abs(amount - this.quiet) <= 0.001) return;
    this.quiet = amount;
    this.brighten(this.lift);
  }

  relight(): void {
    const h = this.host;
    const tint = nightTint(this.night, this.tint);
    h.sky.color.copy(SKY).multiply(tint);
    h.sky.groundColor.copy(SKY_GROUND).multiply(tint);
    h.sun.color.copy(SUN).multiply(tint);
    const backdrop = nightStrength(this.night, NIGHT_KEEPS.backdrop);
    h.tintTown?.(tint, backdrop);
    (h.night ?? setNight)(this.night);
    this.envBase = ((0.3 * (tint.r + tint.g + tint.b)) / 3) * nightStrength(this.night, NIGHT_KEEPS.environment);
    h.tintStreet?.(tint, this.envBase, backdrop);
    h.shade.style.setProperty('--sun', (1 - this.night).toFixed(2));
    this.brighten(this.lift);
  }

  brighten(lift: number): void {
    this.lift = lift;
    const h = this.host;
    const q = 1 - 0.32 * this.quiet;
    h.sky.intensity = SKY_BASE * nightStrength(this.night, NIGHT_KEEPS.sky) * (1 + 0.16 * lift) * q;
    h.sun.intensity = SUN_BASE * nightStrength(this.night, NIGHT_KEEPS.sun) * (1 + 0.1 * lift) * q;
    h.scene.environmentIntensity = this.envBase * q;
    (h.lampGlow ?? setLampGlow)((this.night + 0.6 * lift) * (1 - 0.6 * this.quiet));
  }
}
