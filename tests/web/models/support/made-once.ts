// Makes the models once for a test file, with three's glTF loader working in
// Node, and removes them after the file's tests.
import { afterAll, beforeAll } from 'vitest';
import { removeMade, runMaker, type Made } from './made';
import { madeFiles, useNodeGltf } from './read';

export interface MadeModels {
  made?: Made;
  /** Every made file by its page key. */
  files: Map<string, Uint8Array>;
}

export function makeModelsForFile(): MadeModels {
  const state: MadeModels = { files: new Map() };
  let restoreGltf: () => void = () => {};
  beforeAll(() => {
    restoreGltf = useNodeGltf();
    state.made = runMaker();
    state.files = madeFiles(state.made.out);
  });
  afterAll(() => {
    restoreGltf();
    removeMade(state.made);
  });
  return state;
}
