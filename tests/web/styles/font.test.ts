// The page's font file: made from the npm package, one variable TrueType
// font with the whole weight axis and the characters the page shows.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser } from 'playwright-core';
import { fontFile, launch, licenceFile, makeFont, openView } from './support/page';

// A headless browser on a busy machine can be slow to start and load.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

// What fontTools reads from the file.
function inspect(): { flavor: string | null; axes: [string, number, number][]; cmap: number[]; tables: string[] } {
  const script = [
    'import json, sys',
    'from fontTools.ttLib import TTFont',
    'f = TTFont(sys.argv[1])',
    'print(json.dumps({"flavor": f.flavor, "tables": sorted(f.keys()),',
    '  "axes": [[a.axisTag, a.minValue, a.maxValue] for a in f["fvar"].axes] if "fvar" in f else [],',
    '  "cmap": sorted(f.getBestCmap().keys())}))',
  ].join('\n');
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, fontFile], { encoding: 'utf8' }));
}

// Characters of the page's own texts beyond ASCII (quotes, apostrophe,
// ellipsis, dashes, middle dot, multiplication sign) and Latin-1 letters.
const shown = '‘’“”…–—·×€£éüñçøåß';

describe('font', () => {
  beforeAll(() => makeFont());

  it('is plain TrueType with one weight axis from 200 to 800', () => {
    const font = inspect();
    expect(readFileSync(fontFile).subarray(0, 4)).toEqual(Buffer.from([0, 1, 0, 0]));
    expect(font.flavor).toBeNull();
    expect(font.axes).toEqual([['wght', 200, 800]]);
    expect(font.tables).toEqual(expect.arrayContaining(['glyf', 'gvar', 'HVAR', 'fvar', 'cmap']));
  });

  it('maps printable ASCII and the page texts\' Latin punctuation', () => {
    const cmap = new Set(inspect().cmap);
    const wanted = [...Array.from({ length: 0x7f - 0x20 }, (_, i) => 0x20 + i), ...[...shown].map((c) => c.codePointAt(0)!)];
    expect(wanted.filter((c) => !cmap.has(c)).map((c) => c.toString(16))).toEqual([]);
  });

  it('comes with its SIL Open Font License and copyright line', () => {
    const text = readFileSync(licenceFile, 'utf8');
    expect(text).toContain('SIL Open Font License, Version 1.1');
    expect(text).toMatch(/Copyright 20\d\d The Plus Jakarta Sans Project Authors/);
  });
});

describe('font in the page', () => {
  let browser: Browser;
  beforeAll(async () => { makeFont(); browser = await launch(); });
  afterAll(async () => { await browser?.close(); });

  it('loads from /fonts/ and draws every weight from the one file', async () => {
    const page = await openView(browser, { width: 800, height: 600, body: 'main' });
    const result = await page.evaluate(async () => {
      const faces = await document.fonts.load('650 13px "Plus Jakarta Sans"', 'Shop');
      const c = document.createElement('canvas').getContext('2d')!;
      const width = (w: number) => {
        c.font = `${w} 40px "Plus Jakarta Sans", monospace`;
        return c.measureText('Pennyfold shoppers').width;
      };
      const face = faces[0];
      return { loaded: faces.length, weight: face?.weight, status: face?.status, widths: [200, 450, 650, 800].map(width) };
    });
    expect(result.loaded).toBe(1);
    expect(result.status).toBe('loaded');
    expect(result.weight).toBe('200 800');
    const [w200, w450, w650, w800] = result.widths;
    expect(w200).toBeLessThan(w450);
    expect(w450).toBeLessThan(w650);
    expect(w650).toBeLessThan(w800);
  });
});
