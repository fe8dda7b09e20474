// The run's folder for the made models (vitest globalSetup): the model tests
// share one set made in it (shared-set.ts), so a run makes the models from
// scratch once instead of once per test file. Removed when the run ends.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { TestProject } from 'vitest/node';

declare module 'vitest' {
  export interface ProvidedContext {
    /** The run's folder for the shared set of made models. */
    modelRun: string;
  }
}

export default function setup(project: TestProject): () => void {
  const run = mkdtempSync(join(tmpdir(), 'pf-models-run-'));
  project.provide('modelRun', run);
  return () => rmSync(run, { recursive: true, force: true });
}
