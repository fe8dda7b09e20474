// The page's folders import in one direction, as web/folder-order.json
// declares, its files import in no circle (type-only imports too), no
// feature reaches into another's files, and no module keeps state that
// web/module-state.json does not allow with its reason: checked on the page
// itself and, so the checks are known to bite, on small made-up folders.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { fileProblems, folderProblems, importsOf, pageSources } from './support/folder-order';
import { type AllowedState, moduleStateOf, moduleStateProblems } from './support/module-state';

const web = join(__dirname, '../../web');
const declared = JSON.parse(readFileSync(join(web, 'folder-order.json'), 'utf8')) as { order: string[][] };

const ORDER = [['low'], ['mid', 'side'], ['top']];
const files = (entries: Record<string, string>) => new Map(Object.entries(entries));

describe('folder order', () => {
  it('the page imports only down the declared order, in no circle', () => {
    expect(folderProblems(pageSources(web), declared.order)).toEqual([]);
  });

  it('reads every form of import, relative ones only', () => {
    const source = [
      "import { a } from '../low/a';",
      "import type { B } from '../low/b';",
      "export * from './same';",
      "export { c } from '../mid/c';",
      "const d = import('../low/d');",
      "import 'three';",
      "import { e } from '../../outside/e';",
    ].join('\n');
    expect(importsOf('top/x.ts', source)).toEqual(['low/a', 'low/b', 'top/same', 'mid/c', 'low/d']);
  });

  it.each([
    ['imports down the order', { 'top/a.ts': "import '../mid/b';", 'mid/b.ts': "import '../low/c';" }, []],
    ['an edge against the order', { 'low/a.ts': "import { b } from '../mid/b';", 'mid/b.ts': '' }, ['low/a.ts imports mid/b: mid/ does not come before low/']],
    ['folders beside each other', { 'mid/a.ts': "import '../side/b';", 'side/b.ts': '' }, ['mid/a.ts imports side/b: side/ does not come before mid/']],
    ['a folder not declared', { 'extra/a.ts': "import '../low/b';" }, ['extra/ is not in the folder order']],
  ])('%s', (_, entries, problems) => {
    expect(folderProblems(files(entries), ORDER)).toEqual(problems);
  });

  it('finds a circle, also among folders outside the order', () => {
    const circle = files({ 'mid/a.ts': "import '../top/b';", 'top/b.ts': "import '../mid/a';" });
    expect(folderProblems(circle, ORDER)).toContain('a circle: mid → top → mid');
    const undeclared = files({ 'x/a.ts': "import '../y/b';", 'y/b.ts': "import '../z/c';", 'z/c.ts': "import '../x/a';" });
    expect(folderProblems(undeclared, [])).toContain('a circle: x → y → z → x');
  });

  it('the page\'s files import in no circle, and no feature imports another\'s files', () => {
    expect(fileProblems(pageSources(web))).toEqual([]);
  });

  it.each([
    ['a type-only circle between two files', { 'mid/a.ts': "import type { B } from './b';", 'mid/b.ts': "import type { A } from './a';" }, ['a circle: mid/a.ts → mid/b.ts → mid/a.ts']],
    ['a circle through a folder\'s index', { 'top/x/index.ts': "import '../y';", 'top/y.ts': "import { x } from './x';" }, ['a circle: top/x/index.ts → top/y.ts → top/x/index.ts']],
    ['one feature importing another\'s file', { 'features/a/index.ts': "import { w } from '../b/words';", 'features/b/words.ts': '' }, ['features/a/index.ts imports features/b/words.ts: one feature reaches into another']],
    ['features sharing a file beside them', { 'features/a/index.ts': "import '../shared';", 'features/b/index.ts': "import '../shared';", 'features/shared.ts': '' }, []],
  ])('%s', (_, entries, problems) => {
    expect(fileProblems(files(entries))).toEqual(problems);
  });
});

describe('module state', () => {
  const allowed = (JSON.parse(readFileSync(join(web, 'module-state.json'), 'utf8')) as { allowed: AllowedState[] }).allowed;

  it('the page keeps no module state that the allowed list does not give a reason for, and the list names none gone', () => {
    expect(moduleStateProblems(pageSources(web), allowed)).toEqual([]);
  });

  it.each([
    ['a module let', 'let look = 1;', ['look']],
    ['an exported let with a type', 'export let floorW: number = 14;', ['floorW']],
    ['two lets on one line', 'let begun = 0, ended = 0;', ['begun', 'ended']],
    ['a let without a value', 'let loader;', ['loader']],
    ['a let typed with an object, and one made by a call', 'let taken: { a: number; b: string } | undefined;\nlet pair = make(1, 2);', ['taken', 'pair']],
    ['an empty Map and Set to fill', 'const seen = new Map<string, number>();\nexport const held = new Set<string>();', ['seen', 'held']],
    ['a let inside a function, a constant lookup and a weak marker', 'function f() {\n  let x = 1;\n}\nconst KEYS = new Set([1]);\nconst done = new WeakSet<object>();', []],
  ])('finds %s', (_, source, names) => {
    expect(moduleStateOf('a.ts', source).map((s) => s.name)).toEqual(names);
  });

  it('names state off the list, an entry gone, and an entry without a reason', () => {
    const sources = files({ 'floor/plan.ts': 'export let floorW = 14;\nlet kept = 0;', 'toolkit/caches.ts': '' });
    expect(moduleStateProblems(sources, [
      { file: 'floor/plan.ts', name: 'kept', reason: '' },
      { file: 'toolkit/caches.ts', name: 'materials', reason: 'the makers\' cache' },
    ])).toEqual([
      'floor/plan.ts: floorW is module state not on the allowed list',
      'floor/plan.ts: kept is allowed without a reason',
      'toolkit/caches.ts: materials is on the allowed list but no longer declared',
    ]);
  });
});
