// Makes every model file: node bundle.mjs OUT_DIR. Writes OUT_DIR/<look>/<name>.glb
// and prints each file's triangle count against its budget.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { modelSpec } from '../../../web/toolkit/catalogue';
import { budgetOf } from './budgets';
import { buildFigure } from './figures';
import { writeGlb } from './glb';
import { LOOKS, type Look } from './looks';
import type { ModelMesh } from './mesh';
import { peopleOf } from './people';
import { outdoorPiecesOf, piecesOf } from './pieces';
import { moreModelsOf } from './more';
import { triangles } from './shapes';

async function save(out: string, key: string, bytes: Uint8Array, count: number, lines: string[]): Promise<void> {
  const file = join(out, key);
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, bytes);
  const budget = budgetOf(key);
  lines.push(`${key.padEnd(32)} ${String(count).padStart(5)} triangles (budget ${budget})${count > budget ? '  OVER' : ''}`);
}

async function main(): Promise<void> {
  const out = process.argv[2];
  if (!out) throw new Error('usage: main OUT_DIR');
  const lines: string[] = [];
  for (const look of LOOKS) {
    for (const [name, person] of peopleOf(look)) {
      const { mesh, joints } = buildFigure(look, person);
      const g = mesh.merged();
      await save(out, `${look}/${name}.glb`, await writeGlb(g, mesh.atlas, joints), triangles(g), lines);
    }
    for (const [name, build] of [...piecesOf(look), ...outdoorPiecesOf(look)]) {
      const mesh: ModelMesh = build();
      // Built facing +z as the shop shows it; the loader's yaw turns it back.
      const yaw = modelSpec(look as Look, name)?.yaw ?? 0;
      if (yaw) mesh.turn(-yaw);
      const g = mesh.merged();
      await save(out, `${look}/${name}.glb`, await writeGlb(g, mesh.atlas), triangles(g), lines);
    }
    for (const [key, more] of moreModelsOf(look)) {
      const mesh = more.build();
      if (more.yaw) mesh.turn(-more.yaw);
      const g = mesh.merged();
      await save(out, `${look}/${key}.glb`, await writeGlb(g, mesh.atlas), triangles(g), lines);
    }
  }
  console.log(lines.join('\n'));
}

main().catch((e) => {
  console.error(`make-models: ${e instanceof Error ? e.stack : e}`);
  process.exit(1);
});
