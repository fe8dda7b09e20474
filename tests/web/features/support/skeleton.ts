// The page skeleton for the feature tests in happy-dom, with settings in memory.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { installSeams, MemoryStorage } from '../../../../web/data/seams';
import { dropSettingsStore } from '../../../../web/data/settings';

const html = readFileSync(join(__dirname, '../../../../web/index.html'), 'utf8');
export const skeletonBody = html.slice(html.indexOf('<body>') + 6, html.indexOf('</body>'));

/** Puts the skeleton into the document and the settings into memory; answers the undo. */
export function onSkeleton(bodyClass = 'main'): () => void {
  document.body.innerHTML = skeletonBody;
  document.body.className = bodyClass;
  const restore = installSeams({ storage: new MemoryStorage(), onStorage: () => () => {}, bridge: () => null });
  dropSettingsStore();
  return () => {
    dropSettingsStore();
    restore();
  };
}
