// The page's folders import in one direction, as web/folder-order.json
// declares: checked on the page itself and, so the check is known to bite,
// on small made-up folders.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { folderProblems, importsOf, pageSources } from './support/folder-order';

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
});
