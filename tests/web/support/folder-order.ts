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

/** The path an import names, as a file of the page: `x` is `x.ts`, a folder its `index.ts`. */
function fileOf(target: string, files: Map<string, string>): string | null {
  for (const path of [`${target}.ts`, `${target}/index.ts`, target]) if (files.has(path)) return path;
  return null;
}

/** The feature folder a file belongs to (`features/<name>/…`), or null for anything else. */
function featureOf(path: string): string | null {
  const m = /^features\/([^/]+)\//.exec(path);
  return m ? m[1] : null;
}

/**
 * Every problem between files: a circle of imports (type-only ones too), each
 * told once from its smallest file; and a feature importing another feature's files.
 */
export function fileProblems(files: Map<string, string>): string[] {
  const problems: string[] = [];
  const edges = new Map<string, string[]>();
  for (const [path, source] of files) {
    const to = importsOf(path, source).map((t) => fileOf(t, files)).filter((t): t is string => t !== null && t !== path);
    edges.set(path, [...new Set(to)]);
    const mine = featureOf(path);
    for (const target of to) {
      const theirs = featureOf(target);
      if (mine && theirs && theirs !== mine) problems.push(`${path} imports ${target}: one feature reaches into another`);
    }
  }
  // circles by depth-first search: an edge back onto the walk's own trail closes one
  const seen = new Set<string>();
  const done = new Set<string>();
  const walk = (at: string, trail: string[]): void => {
    for (const next of edges.get(at) ?? []) {
      const i = trail.indexOf(next);
      if (i >= 0) {
        const circle = trail.slice(i);
        const first = circle.indexOf([...circle].sort()[0]);
        const turned = [...circle.slice(first), ...circle.slice(0, first)];
        const key = turned.join(' ');
        if (!seen.has(key)) {
          seen.add(key);
          problems.push(`a circle: ${[...turned, turned[0]].join(' → ')}`);
        }
      } else if (!done.has(next)) walk(next, [...trail, next]);
    }
    done.add(at);
  };
  for (const start of [...edges.keys()].sort()) if (!done.has(start)) walk(start, [start]);
  return problems;
}
