// The run's one set of made models: the first test file to ask makes it into
// the run's folder (model-run.ts) while the others, in other workers, wait for
// it. The set stays until the run ends; no file removes it.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { inject } from 'vitest';
import { runMaker, type Made } from './made';

const WAIT_STEP_MS = 250;

export async function sharedSet(): Promise<Made> {
  const run = inject('modelRun');
  const out = join(run, 'out');
  const cache = join(run, 'cache');
  const printed = join(run, 'printed.txt');
  const failed = join(run, 'failed.txt');
  let mine = false;
  try {
    mkdirSync(join(run, 'lock'));
    mine = true;
  } catch {
    // another file makes the set
  }
  if (mine) {
    try {
      mkdirSync(out);
      writeFileSync(printed, runMaker(cache, out).printed);
    } catch (e) {
      writeFileSync(failed, String(e));
      throw e;
    }
  }
  while (!existsSync(printed)) {
    if (existsSync(failed)) throw new Error(`the shared models could not be made: ${readFileSync(failed, 'utf8')}`);
    await new Promise((r) => setTimeout(r, WAIT_STEP_MS));
  }
  return { out, cache, printed: readFileSync(printed, 'utf8') };
}
