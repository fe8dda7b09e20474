// What both accounts keep alike: a saved list of stores with the shown one,
// the state of the running sign-in, and the listeners told of every change.
// Each account says where its record is kept (`save`) and how it signs in.
import type { Seams } from './seams';
import { STORE_TYPES } from './vocabulary';
import type { ConnectState, StoreRecord, StoreType } from './types';

/** The part of a saved record every account has. */
export interface StoreList {
  stores: StoreRecord[];
  active: string | null;
}

export abstract class StoreListAccount<R extends StoreList> {
  abstract saved: R;
  connecting: ConnectState = { step: 'idle' };
  private listeners: (() => void)[] = [];
  protected readonly seams: () => Seams;

  constructor(seamsOf: () => Seams) {
    this.seams = seamsOf;
  }

  /** Keeps the record where the account keeps it, then tells the listeners. */
  abstract save(): void;

  protected now(): number {
    return this.seams().clock.now();
  }

  protected tell(): void {
    for (const cb of [...this.listeners]) cb();
  }

  subscribe(cb: () => void): () => void {
    this.listeners.push(cb);
    return () => {
      this.listeners = this.listeners.filter((l) => l !== cb);
    };
  }

  stores(): StoreRecord[] {
    return this.saved.stores;
  }

  /** The shown store: the saved choice, else the first store. */
  active(): StoreRecord | null {
    const s = this.saved.stores;
    return s.find((r) => r.handle === this.saved.active) ?? s[0] ?? null;
  }

  switchTo(handle: string): void {
    if (!this.saved.stores.some((s) => s.handle === handle)) return;
    if (this.active()?.handle === handle) return;
    this.saved.active = handle;
    this.save();
  }

  /** The user's pick of a kind of shop; it also shows in a connected sign-in of that store. */
  chooseType(handle: string, type: StoreType): void {
    if (!STORE_TYPES.includes(type)) return;
    const i = this.saved.stores.findIndex((s) => s.handle === handle);
    if (i < 0) return;
    const rec: StoreRecord = { ...this.saved.stores[i], type, typeChosen: true };
    this.saved.stores[i] = rec;
    if (this.connecting.step === 'connected' && this.connecting.store.handle === handle) {
      this.connecting = { step: 'connected', store: rec };
    }
    this.save();
  }

  state(): ConnectState {
    return this.connecting;
  }

  protected setState(s: ConnectState): void {
    this.connecting = s;
    this.tell();
  }
}
