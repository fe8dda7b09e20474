// A web-audio context that records the tones it is asked to play and whose
// resume answers when the test says so.
import type {
  AudioContextLike, AudioNodeLike, AudioParamLike, BufferLike, BufferSourceLike, FilterLike, GainLike, OscillatorLike,
} from '../../../../web/data/sounds';

export interface Tone {
  type: string;
  start: number;
  from: number;
  to?: number;
}

function param(value = 0): AudioParamLike & { targets: number[] } {
  const p = {
    value,
    targets: [] as number[],
    setValueAtTime(v: number) {
      p.value = v;
    },
    exponentialRampToValueAtTime() {},
    setTargetAtTime(v: number) {
      p.targets.push(v);
    },
  };
  return p;
}

const node = (): AudioNodeLike => ({ connect: () => undefined });

export class FakeAudioContext implements AudioContextLike {
  currentTime = 0;
  sampleRate = 48000;
  state = 'running';
  destination = node();
  tones: Tone[] = [];
  bursts = 0;
  masters: (GainLike & { gain: ReturnType<typeof param> })[] = [];
  resumes = 0;
  closed = false;
  /** When set, resume waits until `wake` is called. */
  holdResume = false;
  private waiting: (() => void)[] = [];

  createOscillator(): OscillatorLike {
    const tone: Tone = { type: 'sine', start: 0, from: 0 };
    const osc: OscillatorLike = {
      ...node(),
      type: 'sine',
      frequency: {
        ...param(),
        setValueAtTime: (v: number) => {
          tone.from = v;
        },
        exponentialRampToValueAtTime: (v: number) => {
          tone.to = v;
        },
      },
      start: (t: number) => {
        tone.type = osc.type;
        tone.start = t;
        this.tones.push(tone);
      },
      stop: () => {},
    };
    return osc;
  }
  createGain(): GainLike {
    const g = { ...node(), gain: param(1) };
    if (this.masters.length === 0) this.masters.push(g);
    return g;
  }
  createBiquadFilter(): FilterLike {
    return { ...node(), type: 'lowpass', frequency: param(), Q: param() };
  }
  createBuffer(_c: number, length: number): BufferLike {
    const data = new Float32Array(length);
    return { getChannelData: () => data };
  }
  createBufferSource(): BufferSourceLike {
    return { ...node(), buffer: null, start: () => void this.bursts++, stop: () => {} };
  }
  resume(): Promise<unknown> {
    this.resumes++;
    if (!this.holdResume) {
      if (this.state === 'suspended') this.state = 'running';
      return Promise.resolve();
    }
    return new Promise<void>((r) => this.waiting.push(r));
  }
  /** Lets held resumes answer, with the context running or not. */
  wake(running = true): void {
    if (running) this.state = 'running';
    for (const r of this.waiting.splice(0)) r();
  }
  close(): Promise<unknown> {
    this.closed = true;
    this.state = 'closed';
    return Promise.resolve();
  }
}
