// The floor modules call each other at run time; their imports must still
// form no cycle, or a module could run its start-up before the ones it reads.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const DIR = join(__dirname, '../../../web/floor');

function floorImports(): Map<string, string[]> {
  const graph = new Map<string, string[]>();
  for (const file of readdirSync(DIR).filter((f) => f.endsWith('.ts'))) {
    const text = readFileSync(join(DIR, file), 'utf8');
    const deps = [...text.matchAll(/^(?:import|export)\s[^;]*?from\s+'\.\/([\w-]+)'/gms)].map((m) => `${m[1]}.ts`);
    graph.set(file, [...new Set(deps)]);
  }
  return graph;
}

describe('the floor modules', () => {
  it('import one another without a cycle', () => {
    const graph = floorImports();
    expect(graph.get('layout.ts')).toContain('occupancy.ts');
    const state = new Map<string, 'open' | 'done'>();
    const cycles: string[] = [];
    const visit = (file: string, trail: string[]): void => {
      if (state.get(file) === 'done') return;
      if (state.get(file) === 'open') {
        cycles.push([...trail, file].join(' → '));
        return;
      }
      state.set(file, 'open');
      for (const dep of graph.get(file) ?? []) visit(dep, [...trail, file]);
      state.set(file, 'done');
    };
    for (const file of graph.keys()) visit(file, []);
    expect(cycles).toEqual([]);
  });
});
