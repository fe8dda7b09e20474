import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  audioContext, chirp, muteSound, playSound, previewSound, replaceAudioContext, resetSounds, setAudioContextFactory, setSoundOn,
  setVolume, soundVolume, startAudio,
} from '../../../web/data/sounds';
import { installSeams } from '../../../web/data/seams';
import { FakeAudioContext } from './support/fake-audio';

let perf = 1000;
let made: FakeAudioContext[] = [];
let visibility: ((hidden: boolean) => void)[] = [];
let presses: (() => void)[] = [];
let restore: () => void;
const flush = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};
const ctx = () => audioContext() as FakeAudioContext;
const later = (ms: number) => {
  perf += ms;
};

beforeEach(() => {
  perf = 1000;
  made = [];
  visibility = [];
  presses = [];
  restore = installSeams({
    clock: { now: () => perf, perf: () => perf },
    onVisibility: (cb) => {
      visibility.push(cb);
      return () => (visibility = visibility.filter((c) => c !== cb));
    },
    onPointerDown: (cb) => {
      presses.push(cb);
      return () => (presses = presses.filter((c) => c !== cb));
    },
    onFocus: () => () => {},
  });
  setAudioContextFactory(() => {
    const c = new FakeAudioContext();
    made.push(c);
    return c;
  });
});
afterEach(() => {
  resetSounds();
  setAudioContextFactory(null);
  restore();
});

describe('playing', () => {
  it('never starts audio by itself', () => {
    playSound('coin');
    expect(made).toHaveLength(0);
  });

  it('plays two coins 200 ms apart once, and a pop after a coin', () => {
    startAudio();
    playSound('coin');
    const coinTones = ctx().tones.length;
    expect(coinTones).toBe(1 + 4 + 4);
    expect(ctx().bursts).toBe(2);
    later(200);
    playSound('coin');
    expect(ctx().tones).toHaveLength(coinTones);
    later(100);
    playSound('pop');
    expect(ctx().tones.at(-1)).toMatchObject({ from: 520, to: 900 });
    later(100);
    playSound('coin');
    expect(ctx().tones).toHaveLength(coinTones * 2 + 1);
  });

  it('strikes the coin bell on its partials', () => {
    startAudio();
    playSound('coin');
    const froms = ctx().tones.map((t) => Math.round(t.from * 10) / 10);
    expect(froms.slice(1, 5)).toEqual([1760, 4857.6, 9504, 15716.8]);
  });

  it('preview ignores mutes and the sound switch; unknown names play nothing', () => {
    setSoundOn(false);
    muteSound('pop', true);
    previewSound('pop');
    expect(ctx().tones).toHaveLength(1);
    previewSound('pop');
    expect(ctx().tones).toHaveLength(2);
    playSound('pop');
    previewSound('trumpet');
    expect(ctx().tones).toHaveLength(2);
  });

  it('with sound off, chirp and playSound are silent', () => {
    startAudio();
    setSoundOn(false);
    playSound('bell');
    chirp();
    expect(ctx().tones).toHaveLength(0);
  });

  it('chirps at most once in 300 ms and never on a sleeping context', () => {
    startAudio();
    chirp();
    later(100);
    chirp();
    expect(ctx().tones).toHaveLength(2);
    later(300);
    ctx().state = 'suspended';
    chirp();
    expect(ctx().tones).toHaveLength(2);
    expect(ctx().resumes).toBe(0);
  });

  it('holds the volume within 0 to 1', () => {
    startAudio();
    setVolume(1.4);
    expect(soundVolume()).toBe(1);
    setVolume(-0.2);
    expect(soundVolume()).toBe(0);
    expect(ctx().masters[0].gain.targets).toEqual([1, 0]);
  });

  it('without an audio device there is simply no sound', () => {
    setAudioContextFactory(() => {
      throw new Error('no device');
    });
    expect(() => {
      startAudio();
      previewSound('bell');
      playSound('bell');
    }).not.toThrow();
    expect(audioContext()).toBeNull();
  });
});

describe('keeping audio alive', () => {
  it('plays a sound asked for while suspended when the resume comes quickly', async () => {
    startAudio();
    ctx().state = 'suspended';
    ctx().holdResume = true;
    playSound('bell');
    later(500);
    ctx().wake();
    await flush();
    expect(ctx().tones).toHaveLength(2);
  });

  it('drops a sound whose resume came after 2 s', async () => {
    startAudio();
    ctx().state = 'suspended';
    ctx().holdResume = true;
    playSound('bell');
    later(2000);
    ctx().wake();
    await flush();
    expect(ctx().tones).toHaveLength(0);
  });

  it('replaces a context that will not wake', async () => {
    startAudio();
    const first = ctx();
    first.state = 'suspended';
    first.holdResume = true;
    presses.forEach((p) => p());
    first.wake(false);
    await flush();
    expect(audioContext()).not.toBe(first);
    expect(first.closed).toBe(true);
  });

  it('showing the window after 1 s resumes the context; after 2 s makes a new one with a fresh repeat limit', async () => {
    startAudio();
    const first = ctx();
    playSound('tick');
    first.state = 'suspended';
    visibility.forEach((v) => v(true));
    later(1000);
    visibility.forEach((v) => v(false));
    await flush();
    expect(audioContext()).toBe(first);
    expect(first.resumes).toBe(1);
    expect(first.state).toBe('running');

    visibility.forEach((v) => v(true));
    later(2000);
    visibility.forEach((v) => v(false));
    await flush();
    expect(audioContext()).not.toBe(first);
    expect(first.closed).toBe(true);
    expect(made).toHaveLength(2);
    expect(ctx().masters[0].gain.value).toBe(0.7);
    playSound('tick');
    later(10);
    playSound('tick');
    expect(ctx().tones).toHaveLength(1);
    replaceAudioContext();
    playSound('tick');
    expect(ctx().tones).toHaveLength(1);
  });
});
