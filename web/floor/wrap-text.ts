// Greedy line breaking for the canvas screens, with "…" where text is cut.

type Measure = Pick<CanvasRenderingContext2D, 'measureText'>;

const ELLIPSIS = '…';

/** Words with their trailing blanks, or (for paths) runs that end after their separators. */
function tokens(text: string, breakAtPunctuation: boolean): string[] {
  const pattern = breakAtPunctuation ? /[\s/_-]+|[^\s/_-]+[\s/_-]*/g : /\s+|\S+\s*/g;
  return text.match(pattern) ?? [];
}

/** The text broken into at most `maxLines` lines of at most `maxWidth` each. */
export function wrapText(ctx: Measure, text: string, maxWidth: number, maxLines: number, breakAtPunctuation = false): string[] {
  const width = (s: string) => ctx.measureText(s).width;
  let lines: string[] = [];
  let line = '';
  for (const token of tokens(text, breakAtPunctuation)) {
    if (line !== '' && width(line + token) > maxWidth) {
      lines.push(line.trimEnd());
      line = token;
    } else {
      line += token;
    }
  }
  if (line !== '') lines.push(line.trimEnd());
  if (lines.length > maxLines) {
    lines = lines.slice(0, maxLines);
    lines[maxLines - 1] += ELLIPSIS;
  }
  return lines.map((l) => {
    let out = l;
    while (width(out) > maxWidth) {
      const bare = out.endsWith(ELLIPSIS) ? out.slice(0, -1) : out;
      if (bare.length <= 2) break;
      out = bare.slice(0, -1) + ELLIPSIS;
    }
    return out;
  });
}
