// Keeps the page's pictures in step with the chosen look: activity, count,
// turtle and rabbit pictures have a village drawing, and faces follow the
// face chooser. Pictures added later are swapped as they arrive.
import { settingsStore } from '../data/settings';
import { ACTIVITY_NAMES } from '../data/vocabulary';
import { faceIconUrl } from './faces';

export const VILLAGE_ICON_NAMES: ReadonlySet<string> = new Set([
  ...ACTIVITY_NAMES,
  'turtle',
  'rabbit',
  'stat-visitors',
  'stat-carts',
  'stat-orders',
  'stat-revenue',
]);

const LOOK_PICTURE_RE = /^\/icons\/(?:village\/)?([a-z0-9_-]+)\.png$/;

function swapOne(img: HTMLImageElement): void {
  let next: string | null = null;
  const face = img.getAttribute('data-face');
  if (face !== null) {
    const name = img.getAttribute('data-face-name') ?? '';
    next = faceIconUrl({ id: face, name: name === '' ? null : name });
  } else {
    const m = LOOK_PICTURE_RE.exec(img.getAttribute('src') ?? '');
    if (!m || !VILLAGE_ICON_NAMES.has(m[1])) return;
    next = `/icons/${settingsStore.get().look === 'village' ? 'village/' : ''}${m[1]}.png`;
  }
  if (img.getAttribute('src') !== next) img.setAttribute('src', next);
}

function swapUnder(root: ParentNode): void {
  for (const img of Array.from(root.querySelectorAll<HTMLImageElement>('img[src^="/icons/"], img[data-face]'))) swapOne(img);
}

let installed: Document | null = null;

/** Swaps the whole document now, then every picture added later and on each look change. */
export function swapLookIcons(doc: Document = document): void {
  if (installed === doc) return;
  installed = doc;
  swapUnder(doc);
  const Img = doc.defaultView?.HTMLImageElement;
  const observer = new (doc.defaultView?.MutationObserver ?? MutationObserver)((records) => {
    for (const r of records) {
      for (const node of Array.from(r.addedNodes)) {
        if (Img && node instanceof Img) swapOne(node);
        else if (node.nodeType === 1) swapUnder(node as Element);
      }
    }
  });
  observer.observe(doc.body, { childList: true, subtree: true });
  settingsStore.subscribe((_s, changed) => {
    if (changed.has('look')) swapUnder(doc);
  });
}
