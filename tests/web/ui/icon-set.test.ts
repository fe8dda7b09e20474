import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { describe, expect, it } from 'vitest';
import { ICONS, iconMarkup, STAMP_EDGE_PATH, stampMark, STROKE_ICONS } from '../../../web/ui';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const maker = pathToFileURL(join(root, 'tools', 'make-icon-table.mjs')).href;

describe('the icon set', () => {
  it('holds the 60 drawings, each one path in a 256 box, exactly as the package draws them', async () => {
    const { ICON_SOURCES, iconFile, pathOf } = await import(maker);
    expect(Object.keys(ICONS)).toHaveLength(60);
    expect(Object.keys(ICONS).sort()).toEqual((ICON_SOURCES as [string, string][]).map(([n]) => n).sort());
    for (const [name, source] of ICON_SOURCES as [string, string][]) {
      expect(ICONS[name], name).toBe(pathOf(readFileSync(iconFile(source), 'utf8'), source));
      expect(ICONS[name].match(/<path /g), name).toHaveLength(1);
    }
    expect(ICON_SOURCES).toContainEqual(['play', 'play:fill']);
    expect(ICON_SOURCES).toContainEqual(['pause', 'pause:fill']);
  });

  it('draws a known icon filled, a stroke icon stroked and an unknown name as an empty picture', () => {
    expect(iconMarkup('check').source).toBe(
      `<svg class="i" width="18" height="18" aria-hidden="true" focusable="false" viewBox="0 0 256 256" fill="currentColor" stroke="none">${ICONS.check}</svg>`,
    );
    const turtle = iconMarkup('turtle', 20).source;
    expect(turtle).toContain('width="20" height="20"');
    expect(turtle).toContain('viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.800"');
    expect(turtle.match(/<path /g)).toHaveLength(STROKE_ICONS.turtle.length);
    expect(iconMarkup('no-such-icon').source).toMatch(/^<svg class="i" width="18" height="18"[^>]*viewBox="0 0 24 24"[^>]*><\/svg>$/);
    expect(iconMarkup('toString').source).toMatch(/><\/svg>$/);
  });

  it('edges the stamp with five bites a side and marks it hidden', () => {
    expect(STAMP_EDGE_PATH.startsWith('M7.00 7.00L9.00 7.00A3.00 3.00 0 0 0 15.00 7.00L17.00 7.00')).toBe(true);
    expect(STAMP_EDGE_PATH.match(/A/g)).toHaveLength(20);
    expect(STAMP_EDGE_PATH.endsWith('L7.00 7.00Z')).toBe(true);
    expect(stampMark(true).source).toMatch(/^<span class="stamp big" aria-hidden="true"><svg viewBox="0 0 64 64" aria-hidden="true" focusable="false"><g transform="rotate\(-8 32 32\)">/);
    expect(stampMark().source).toMatch(/^<span class="stamp" /);
  });
});
