// Runs the model maker as the page build does, into temporary folders that
// the caller removes (or the folders given): answers where the models went
// and what it printed.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..', '..');
export const maker = join(root, 'art', 'models', 'make-models');

export interface Made {
  /** Holds models/<look>/<name>.glb. */
  out: string;
  cache: string;
  printed: string;
}

export function runMaker(cache?: string, into?: string): Made {
  const out = into ?? mkdtempSync(join(tmpdir(), 'pf-models-out-'));
  const own = cache ?? mkdtempSync(join(tmpdir(), 'pf-models-cache-'));
  mkdirSync(own, { recursive: true });
  const printed = execFileSync(maker, { cwd: root, encoding: 'utf8', env: { ...process.env, PF_ART_OUT: out, PF_ART_CACHE: own } });
  return { out, cache: own, printed };
}

export function removeMade(...made: (Made | undefined)[]): void {
  for (const m of made) {
    if (!m) continue;
    rmSync(m.out, { recursive: true, force: true });
    rmSync(m.cache, { recursive: true, force: true });
  }
}
