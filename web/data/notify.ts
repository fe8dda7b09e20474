// Desktop notifications: inside the shell through the bridge's notification
// calls (a system toast), in a plain browser through the browser's own.
// Anything that fails counts as not allowed; a notice that cannot be shown is dropped.
import { seams, type ShellBridge } from './seams';

type BrowserNotification = {
  new (title: string, options?: { body?: string; silent?: boolean }): unknown;
  permission?: string;
  requestPermission?: () => Promise<string> | undefined;
};

let granted = false;

function plugin(): NonNullable<ShellBridge['notification']> | null {
  return seams().bridge()?.notification ?? null;
}

function browserNotification(): BrowserNotification | null {
  const N = (globalThis as { Notification?: unknown }).Notification;
  return typeof N === 'function' ? (N as BrowserNotification) : null;
}

async function check(): Promise<boolean> {
  try {
    if (seams().bridge()) {
      const p = plugin();
      return p ? (await p.isPermissionGranted()) === true : false;
    }
    return browserNotification()?.permission === 'granted';
  } catch {
    return false;
  }
}

/** Whether notifications are allowed; refreshes the cached answer. */
export async function checkNotifyPermission(): Promise<boolean> {
  granted = await check();
  return granted;
}

/** Asks the user when not yet allowed; true when allowed afterwards. */
export async function askNotifyPermission(): Promise<boolean> {
  if (await checkNotifyPermission()) return true;
  let answer: unknown = 'denied';
  try {
    if (seams().bridge()) {
      const p = plugin();
      if (p) answer = await p.requestPermission();
    } else {
      const N = browserNotification();
      if (N && typeof N.requestPermission === 'function') answer = await N.requestPermission();
    }
  } catch {
    answer = 'denied';
  }
  granted = answer === 'granted';
  return granted;
}

/** The cached answer, at once. */
export function notifyGranted(): boolean {
  return granted;
}

/** Shows a notification when allowed. */
export function sendDesktopNotification(title: string, body: string): void {
  if (!granted) return;
  try {
    if (seams().bridge()) {
      const p = plugin();
      const sent = p?.sendNotification({ title, body }) as unknown;
      if (sent instanceof Promise) sent.catch(() => {});
      return;
    }
    const N = browserNotification();
    if (N) new N(title, { body, silent: true });
  } catch {
    // the notice is dropped
  }
}

/** Forgets the cached answer (tests). */
export function resetNotify(): void {
  granted = false;
}
