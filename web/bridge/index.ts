// The script the shell injects into its own pages. The shell appends
// `init({label, dragAttribute})`; a page that already has the bridge (a second
// injection into the same document) keeps the first one. It also stands in
// for what the web view lacks: notifications through the shell, and media of
// the app's own origin played from blob: addresses (media.ts).
import { MESSAGE_HANDLER } from './operations';
import { needsMediaDetour, playOwnMediaFromBlobs } from './media';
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
  // the web view's media player cannot read the app's own scheme
  if (needsMediaDetour(location.protocol)) {
    const read = globalThis.fetch.bind(globalThis);
    playOwnMediaFromBlobs(document, {
      fetch: (address) =>
        read(address).then((r) => {
          if (!r.ok) throw new Error(`${address}: ${r.status}`);
          return r.blob();
        }),
      objectUrl: (blob) => URL.createObjectURL(blob),
    });
  }
}
