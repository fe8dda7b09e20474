// The page's one road to the shell's service commands, and its events.
import { seams, type ShellEvent } from './seams';
import { FAULT_CODES } from './faults';
import type { FaultCode } from './types';

/** A failed shell command: the fault word and the shell's whole text. */
export class ShellFault extends Error {
  readonly fault: FaultCode;
  constructor(fault: FaultCode, message: string) {
    super(message);
    this.name = 'ShellFault';
    this.fault = fault;
  }
}

export const NOT_IN_SHELL_TEXT = 'not running in the desktop app';

/** Whether the page runs inside the desktop shell. */
export function inShell(): boolean {
  return seams().bridge() !== null;
}

/** The text of a failure: a text as it is, an error's message, else its text form. */
export function failureText(err: unknown): string {
  if (typeof err === 'string') return err;
  if (err instanceof Error) return err.message;
  if (err && typeof err === 'object' && typeof (err as { message?: unknown }).message === 'string') {
    return (err as { message: string }).message;
  }
  try {
    return String(err);
  } catch {
    return 'failed';
  }
}

/** The fault word a shell failure text starts with; "failed" when none. */
export function faultOfText(text: string): FaultCode {
  const colon = text.indexOf(':');
  const word = (colon < 0 ? text : text.slice(0, colon)).trim();
  return (FAULT_CODES as readonly string[]).includes(word) ? (word as FaultCode) : 'failed';
}

/** Calls a shell command; fails with a ShellFault. */
export async function invokeShell(command: string, args?: object | null): Promise<unknown> {
  const bridge = seams().bridge();
  if (!bridge) throw new ShellFault('unavailable', NOT_IN_SHELL_TEXT);
  try {
    return await bridge.invoke(command, args ?? {});
  } catch (err) {
    const text = failureText(err);
    throw new ShellFault(faultOfText(text), text);
  }
}

/** The fault of any error: a ShellFault's own, anything else "failed". */
export function faultOf(err: unknown): FaultCode {
  return err instanceof ShellFault ? err.fault : 'failed';
}

/**
 * Listens to a shell event. Answers the function that stops listening; it
 * works at once, also while the listener is still being set up.
 */
export function listenShell(name: string, cb: (payload: unknown, e: ShellEvent) => void): () => void {
  const bridge = seams().bridge();
  if (!bridge) return () => {};
  let stopped = false;
  let unlisten: (() => unknown) | null = null;
  const drop = (u: () => unknown) => {
    try {
      Promise.resolve(u()).catch(() => {});
    } catch {
      // the shell is going away; nothing left to stop
    }
  };
  let started: Promise<() => unknown>;
  try {
    started = bridge.event.listen(name, (e) => {
      if (!stopped) cb(e?.payload, e);
    });
  } catch {
    return () => {};
  }
  started.then(
    (u) => {
      if (stopped) drop(u);
      else unlisten = u;
    },
    () => {},
  );
  return () => {
    if (stopped) return;
    stopped = true;
    if (unlisten) drop(unlisten);
  };
}

/** A page-to-page event: to every window through the shell; null outside the shell. */
export type ShellEmit = (name: string, payload: unknown) => void;

/** The shell's emitter for page-to-page events (a failed emit is dropped); null outside the shell. */
export function shellEmitter(): ShellEmit | null {
  const bridge = seams().bridge();
  if (!bridge) return null;
  return (name, payload) => {
    try {
      void bridge.event.emit(name, payload).catch(() => {});
    } catch {
      // the shell is going away: nobody left to tell
    }
  };
}
