// The shop's little sounds, synthesised on the fly from oscillators and
// filtered noise. The platform may suspend the audio context while the window
// is hidden; it is resumed, or replaced when resuming does not take. Every
// failure of the audio platform is swallowed: no audio device is no error.
import { seams } from './seams';
import { SOUND_NAMES } from './vocabulary';
import type { SoundName } from './types';

// The small part of web audio the sounds use, so a fake can stand in.
export interface AudioParamLike {
  value: number;
  setValueAtTime(v: number, t: number): unknown;
  exponentialRampToValueAtTime(v: number, t: number): unknown;
  setTargetAtTime(v: number, t: number, timeConstant: number): unknown;
}
export interface AudioNodeLike {
  connect(to: AudioNodeLike): unknown;
}
export interface OscillatorLike extends AudioNodeLike {
  type: string;
  frequency: AudioParamLike;
  start(t: number): void;
  stop(t: number): void;
}
export interface GainLike extends AudioNodeLike {
  gain: AudioParamLike;
}
export interface FilterLike extends AudioNodeLike {
  type: string;
  frequency: AudioParamLike;
  Q: AudioParamLike;
}
export interface BufferLike {
  getChannelData(channel: number): Float32Array;
}
export interface BufferSourceLike extends AudioNodeLike {
  buffer: BufferLike | null;
  start(t: number): void;
  stop(t: number): void;
}
export interface AudioContextLike {
  readonly currentTime: number;
  readonly sampleRate: number;
  readonly state: string;
  readonly destination: AudioNodeLike;
  createOscillator(): OscillatorLike;
  createGain(): GainLike;
  createBiquadFilter(): FilterLike;
  createBuffer(channels: number, length: number, rate: number): BufferLike;
  createBufferSource(): BufferSourceLike;
  resume(): Promise<unknown>;
  close(): Promise<unknown>;
}

export type AudioContextFactory = () => AudioContextLike;

/** A sound asked for while the context sleeps plays only if it wakes within this. */
export const RESUME_GRACE_MS = 1500;
/** The same sound plays at most once in this long. */
export const REPEAT_LIMIT_MS = 350;
export const CHIRP_GAP_MS = 300;
/** Hidden longer than this, the context is replaced rather than resumed. */
export const HIDDEN_REPLACE_MS = 1500;

function browserFactory(): AudioContextLike {
  const g = globalThis as unknown as { AudioContext?: new () => unknown; webkitAudioContext?: new () => unknown };
  const Ctor = g.AudioContext ?? g.webkitAudioContext;
  if (!Ctor) throw new Error('no web audio');
  return new Ctor() as AudioContextLike;
}

let factory: AudioContextFactory = browserFactory;
let ctx: AudioContextLike | null = null;
let master: GainLike | null = null;
let soundOn = true;
let volume = 0.7;
const muted = new Set<string>();
const lastPlayed = new Map<string, number>();
let lastChirp = 0;
let hiddenAt = 0;
let unhook: (() => void) | null = null;

/** Where audio contexts come from (tests give a fake; null: the browser's). */
export function setAudioContextFactory(f: AudioContextFactory | null): void {
  factory = f ?? browserFactory;
}

/** Drops the context, the switches and the hooks (tests, page teardown). */
export function resetSounds(): void {
  unhook?.();
  unhook = null;
  const old = ctx;
  ctx = null;
  master = null;
  if (old) void Promise.resolve().then(() => old.close()).catch(() => {});
  soundOn = true;
  volume = 0.7;
  muted.clear();
  lastPlayed.clear();
  lastChirp = 0;
  hiddenAt = 0;
}

/** The context in use, if any (for the controller's checks and tests). */
export function audioContext(): AudioContextLike | null {
  return ctx;
}

const perf = (): number => seams().clock.perf();

function isSound(name: string): name is SoundName {
  return (SOUND_NAMES as readonly string[]).includes(name);
}

function makeContext(): { c: AudioContextLike; g: GainLike } | null {
  try {
    const c = factory();
    const g = c.createGain();
    g.gain.value = volume;
    g.connect(c.destination);
    return { c, g };
  } catch {
    return null;
  }
}

function hookPage(): void {
  if (unhook) return;
  const s = seams();
  const stops = [
    s.onVisibility((hidden) => pageVisibility(hidden)),
    s.onFocus(() => void resumeAudio()),
    s.onPointerDown(() => void resumeAudio()),
  ];
  unhook = () => stops.forEach((stop) => stop());
}

/** Makes the context on first use and wakes it when it sleeps. */
export function startAudio(): void {
  if (!ctx) {
    const made = makeContext();
    if (!made) return;
    ctx = made.c;
    master = made.g;
    hookPage();
  }
  if (ctx.state === 'suspended') void resumeAudio();
}

export function setSoundOn(on: boolean): void {
  soundOn = on === true;
}

export function setVolume(v: number): void {
  volume = Number.isFinite(v) ? Math.min(1, Math.max(0, v)) : volume;
  if (ctx && master) {
    try {
      master.gain.setTargetAtTime(volume, ctx.currentTime, 0.02);
    } catch {
      // the context is going away; the next one starts at this volume
    }
  }
}

export function soundVolume(): number {
  return volume;
}

export function muteSound(name: string, mute: boolean): void {
  if (mute) muted.add(name);
  else muted.delete(name);
}

/** Wakes a sleeping context; answers the attempt to wait on, or nothing when there is none. */
export function resumeAudio(): Promise<void> | undefined {
  const c = ctx;
  if (!c || c.state === 'running' || c.state === 'closed') return undefined;
  let attempt: Promise<unknown>;
  try {
    attempt = Promise.resolve(c.resume());
  } catch (e) {
    attempt = Promise.reject(e);
  }
  return attempt
    .catch(() => {})
    .then(() => {
      if (ctx === c && c.state !== 'running') replaceAudioContext();
    });
}

/** A fresh context in place of one that will not wake. */
export function replaceAudioContext(): void {
  const made = makeContext();
  if (!made) return;
  const old = ctx;
  ctx = made.c;
  master = made.g;
  lastPlayed.clear();
  if (old) {
    try {
      void Promise.resolve(old.close()).catch(() => {});
    } catch {
      // already gone
    }
  }
  if (made.c.state !== 'running') {
    try {
      void Promise.resolve(made.c.resume()).catch(() => {});
    } catch {
      // it may wake on the next press
    }
  }
}

function pageVisibility(hidden: boolean): void {
  if (hidden) {
    hiddenAt = perf();
    return;
  }
  if (ctx && hiddenAt > 0 && perf() - hiddenAt > HIDDEN_REPLACE_MS) replaceAudioContext();
  else void resumeAudio();
  hiddenAt = 0;
}

function output(c: AudioContextLike): AudioNodeLike {
  return master ?? c.destination;
}

function playTone(c: AudioContextLike, f: number, delay: number, d: number, wave = 'sine', peak = 0.12, end?: number): void {
  const s = c.currentTime + delay;
  const osc = c.createOscillator();
  osc.type = wave;
  osc.frequency.setValueAtTime(f, s);
  if (end !== undefined) osc.frequency.exponentialRampToValueAtTime(end, s + d);
  const g = c.createGain();
  g.gain.setValueAtTime(0.0001, s);
  g.gain.exponentialRampToValueAtTime(peak, s + 0.012);
  g.gain.exponentialRampToValueAtTime(0.0001, s + d);
  osc.connect(g);
  g.connect(output(c));
  osc.start(s);
  osc.stop(s + d + 0.05);
}

function playNoiseBurst(c: AudioContextLike, delay: number, d: number, level: number, centre: number, q = 1): void {
  const s = c.currentTime + delay;
  const n = Math.ceil(d * c.sampleRate);
  const buffer = c.createBuffer(1, n, c.sampleRate);
  const data = buffer.getChannelData(0);
  const random = seams().random;
  for (let i = 0; i < n; i++) data[i] = (random() * 2 - 1) * (1 - i / n) ** 2;
  const src = c.createBufferSource();
  src.buffer = buffer;
  const filter = c.createBiquadFilter();
  filter.type = 'bandpass';
  filter.frequency.value = centre;
  filter.Q.value = q;
  const g = c.createGain();
  g.gain.setValueAtTime(level, s);
  src.connect(filter);
  filter.connect(g);
  g.connect(output(c));
  src.start(s);
  src.stop(s + d + 0.02);
}

const PARTIALS: readonly [ratio: number, amp: number][] = [[1, 1], [2.76, 0.5], [5.4, 0.28], [8.93, 0.14]];

function bellStrike(c: AudioContextLike, delay: number, base: number, peak: number, duration: number): void {
  for (const [r, a] of PARTIALS) playTone(c, base * r, delay, duration * (1.2 - 0.06 * r), 'sine', peak * a);
}

function playCoin(c: AudioContextLike): void {
  playNoiseBurst(c, 0, 0.07, 0.35, 900, 0.8);
  playTone(c, 150, 0, 0.09, 'sine', 0.16, 80);
  playNoiseBurst(c, 0.05, 0.03, 0.25, 3200, 2);
  bellStrike(c, 0.11, 1760, 0.12, 1.1);
  bellStrike(c, 0.2, 2093, 0.07, 0.9);
}

function synth(c: AudioContextLike, name: SoundName): void {
  try {
    switch (name) {
      case 'bell':
        playTone(c, 1568, 0, 0.5, 'sine', 0.1);
        playTone(c, 2093, 0.09, 0.6, 'sine', 0.08);
        return;
      case 'coin':
        playCoin(c);
        return;
      case 'pop':
        playTone(c, 520, 0, 0.12, 'sine', 0.1, 900);
        return;
      case 'tick':
        playTone(c, 880, 0, 0.06, 'triangle', 0.07);
        return;
      case 'oops':
        playTone(c, 330, 0, 0.22, 'triangle', 0.09, 220);
        playTone(c, 247, 0.2, 0.3, 'triangle', 0.09, 180);
        return;
      case 'empty':
        playTone(c, 440, 0, 0.3, 'sine', 0.08, 300);
        return;
      case 'bye':
        playTone(c, 660, 0, 0.18, 'sine', 0.05, 440);
        return;
    }
  } catch {
    // a context closing under us: this sound is lost
  }
}

/** Plays a sound when the switches and the repeat limit allow it. */
export function playSound(name: string): void {
  if (!soundOn || muted.has(name) || !isSound(name) || !ctx) return;
  if (ctx.state !== 'running') {
    const asked = perf();
    const attempt = resumeAudio();
    if (!attempt) return;
    void attempt.then(() => {
      if (ctx && ctx.state === 'running' && perf() - asked < RESUME_GRACE_MS) playSound(name);
    });
    return;
  }
  const now = perf();
  const last = lastPlayed.get(name);
  if (last !== undefined && now - last < REPEAT_LIMIT_MS) return;
  lastPlayed.set(name, now);
  synth(ctx, name);
}

/** Starts audio and plays the sound at once, whatever the switches say. */
export function previewSound(name: string): void {
  if (!isSound(name)) return;
  startAudio();
  if (ctx) synth(ctx, name);
}

/** The bird outside: only on a running context, never waking one. */
export function chirp(): void {
  if (!soundOn || !ctx || ctx.state !== 'running') return;
  const now = perf();
  if (now - lastChirp < CHIRP_GAP_MS && lastChirp !== 0) return;
  lastChirp = now;
  try {
    playTone(ctx, 3400, 0, 0.07, 'sine', 0.035, 4600);
    playTone(ctx, 4200, 0.09, 0.09, 'sine', 0.03, 3300);
  } catch {
    // lost chirp
  }
}
