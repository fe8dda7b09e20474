// The state a page module keeps for itself: its top-level `let`s and the
// Maps and Sets it makes empty at the top level to fill later. Constant
// lookups (`new Set([...])`) and weak maps and sets (they hold nothing past
// their keys) are not state of this kind.

export interface ModuleState {
  /** The file under web/. */
  file: string;
  name: string;
}

export interface AllowedState extends ModuleState {
  reason: string;
}

const LET = /^(?:export\s+)?let\s+/;
const EMPTY_CONTAINER = /^(?:export\s+)?const\s+(\w+)\s*(?::[^=]+)?=\s*new\s+(?:Map|Set)\s*(?:<.*>)?\(\s*\)/;

/** The names a `let` line declares: each declarator's leading name, split at commas outside brackets. */
function letNames(rest: string): string[] {
  const names: string[] = [];
  let depth = 0;
  let start = 0;
  const take = (end: number): void => {
    const name = /^\s*(\w+)/.exec(rest.slice(start, end));
    if (name) names.push(name[1]);
  };
  for (let i = 0; i < rest.length; i++) {
    const c = rest[i];
    if ('([{<'.includes(c)) depth += 1;
    else if (')]}>'.includes(c) && rest[i - 1] !== '=') depth -= 1;
    else if (depth === 0 && c === ',') {
      take(i);
      start = i + 1;
    } else if (depth === 0 && c === ';') {
      take(i);
      return names;
    }
  }
  take(rest.length);
  return names;
}

/** The module state declared in one file's source (top-level lines only: nothing indented). */
export function moduleStateOf(file: string, source: string): ModuleState[] {
  const out: ModuleState[] = [];
  for (const line of source.split('\n')) {
    const own = LET.exec(line);
    if (own) {
      for (const name of letNames(line.slice(own[0].length))) out.push({ file, name });
      continue;
    }
    const container = EMPTY_CONTAINER.exec(line);
    if (container) out.push({ file, name: container[1] });
  }
  return out;
}

const key = (s: ModuleState): string => `${s.file}: ${s.name}`;

/** What is declared but not allowed, and what is allowed but no longer declared. */
export function moduleStateProblems(sources: ReadonlyMap<string, string>, allowed: readonly AllowedState[]): string[] {
  const found = new Set<string>();
  for (const [file, source] of sources) for (const s of moduleStateOf(file, source)) found.add(key(s));
  const listed = new Set(allowed.map(key));
  const problems: string[] = [];
  for (const k of found) if (!listed.has(k)) problems.push(`${k} is module state not on the allowed list`);
  for (const a of allowed) {
    if (!found.has(key(a))) problems.push(`${key(a)} is on the allowed list but no longer declared`);
    else if (a.reason.trim() === '') problems.push(`${key(a)} is allowed without a reason`);
  }
  const seen = new Set<string>();
  for (const a of allowed) {
    if (seen.has(key(a))) problems.push(`${key(a)} is on the allowed list twice`);
    seen.add(key(a));
  }
  return problems;
}
