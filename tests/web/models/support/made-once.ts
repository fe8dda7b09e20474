// The run's made models for a test file, with three's glTF loader working in
// Node while the file's tests run.
import { afterAll, beforeAll } from 'vitest';
import type { Made } from './made';
import { madeFiles, useNodeGltf } from './read';
import { sharedSet } from './shared-set';

export interface MadeModels {
  made?: Made;
  /** Every made file by its page key. */
  files: Map<string, Uint8Array>;
}

export function makeModelsForFile(): MadeModels {
  const state: MadeModels = { files: new Map() };
  let restoreGltf: () => void = () => {};
  beforeAll(async () => {
    restoreGltf = useNodeGltf();
    state.made = await sharedSet();
    state.files = madeFiles(state.made.out);
  });
  afterAll(() => {
    restoreGltf();
  });
  return state;
}
