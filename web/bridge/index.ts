// The script the shell injects into its own pages. The shell appends
// `init({label, dragAttribute})`; a page that already has the bridge (a second
// injection into the same document) keeps the first one.
import { MESSAGE_HANDLER } from './operations';
import { createBridge, dragAreaHandler, notificationClass, type BridgeConfig, type MessageChannel } from './bridge';

type PageGlobal = typeof globalThis & {
  __PENNYFOLD__?: unknown;
  webkit?: { messageHandlers?: Record<string, MessageChannel | undefined> };
};

export function init(config: BridgeConfig): void {
  const w = globalThis as PageGlobal;
  if (w.__PENNYFOLD__) return;
  const channel = w.webkit?.messageHandlers?.[MESSAGE_HANDLER] ?? null;
  const bridge = createBridge(config, channel);
  Object.defineProperty(w, '__PENNYFOLD__', { value: bridge, enumerable: true });
  try {
    Object.defineProperty(w, 'Notification', { value: notificationClass(bridge), configurable: true, writable: true });
  } catch {
    // a page that cannot replace Notification keeps the browser's
  }
  document.addEventListener('mousedown', dragAreaHandler(config.dragAttribute, channel), true);
}
