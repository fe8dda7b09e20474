// Reads the page's imports between folders and checks them against the
// declared order: no folder imports from its own line or a later one, and
// the folders import in no circle.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, posix, relative } from 'node:path';

/** The page's files under `root` by path relative to it (only .ts files). */
export function pageSources(root: string): Map<string, string> {
  const out = new Map<string, string>();
  const walk = (dir: string): void => {
    for (const name of readdirSync(dir)) {
      const full = join(dir, name);
      if (statSync(full).isDirectory()) walk(full);
      else if (name.endsWith('.ts')) out.set(relative(root, full).split('\\').join('/'), readFileSync(full, 'utf8'));
    }
  };
  walk(root);
  return out;
}

const IMPORTED = /(?:\bfrom\s*|\bimport\s*\(?\s*)['"]([^'"]+)['"]/g;

/** The relative imports of one file, resolved to paths under the page's root (outside ones left out). */
export function importsOf(path: string, source: string): string[] {
  const found: string[] = [];
  for (const m of source.matchAll(IMPORTED)) {
    const from = m[1];
    if (!from.startsWith('.')) continue;
    const target = posix.normalize(posix.join(dirname(path), from));
    if (!target.startsWith('..')) found.push(target);
  }
  return found;
}

function folderOf(path: string): string | null {
  const i = path.indexOf('/');
  return i < 0 ? null : path.slice(0, i);
}

/** Every problem with the folders' imports: against the order, a folder not declared, circles. */
export function folderProblems(files: Map<string, string>, order: readonly (readonly string[])[]): string[] {
  const rank = new Map<string, number>();
  order.forEach((line, i) => line.forEach((f) => rank.set(f, i)));
  const problems: string[] = [];
  const edges = new Map<string, Set<string>>();
  for (const [path, source] of files) {
    const from = folderOf(path);
    if (from === null) continue;
    if (!rank.has(from)) problems.push(`${from}/ is not in the folder order`);
    for (const target of importsOf(path, source)) {
      const to = folderOf(target);
      if (to === null || to === from) continue;
      if (!edges.has(from)) edges.set(from, new Set());
      edges.get(from)!.add(to);
      const a = rank.get(from);
      const b = rank.get(to);
      if (a !== undefined && b !== undefined && b >= a) problems.push(`${path} imports ${target}: ${to}/ does not come before ${from}/`);
    }
  }
  // circles between folders, each told once from its smallest folder
  const seen = new Set<string>();
  const walk = (at: string, trail: string[]): void => {
    for (const next of edges.get(at) ?? []) {
      const i = trail.indexOf(next);
      if (i >= 0) {
        const circle = trail.slice(i);
        const key = [...circle].sort().join(' ');
        if (!seen.has(key)) {
          seen.add(key);
          problems.push(`a circle: ${[...circle, next].join(' → ')}`);
        }
      } else walk(next, [...trail, next]);
    }
  };
  for (const start of [...edges.keys()].sort()) walk(start, [start]);
  return [...new Set(problems)];
}
