import { afterEach, describe, expect, it, vi } from 'vitest';
import { Group } from 'three';
import { Displays, addInspectable, boardCanvas, buildPreview, isBuilding, onFrame, onStatsChange, trackDisposable } from '../../../web/boards/displays';

/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

const disposable = () => ({ dispose: vi.fn() });

/** What a piece does while it is built: one of each registration. */
function buildPiece(tag: string, calls: string[]) {
  const junk = disposable();
  onStatsChange(() => calls.push(`stats ${tag}`));
  onFrame((s, calm) => calls.push(`frame ${tag} ${s} ${calm}`));
  trackDisposable(junk);
  addInspectable({ root: new Group(), id: tag, info: () => tag });
  return junk;
}

afterEach(() => {
  displays.dispose();
  displays = new Displays();
});

describe('display registry', () => {
  it('keeps nothing from a piece built while closed', () => {
    const calls: string[] = [];
    expect(isBuilding()).toBe(false);
    buildPiece('thumb', calls);
    displays.tick(1, false);
    expect(calls).toEqual([]);
    expect(displays.inspectables()).toHaveLength(0);
    expect(displays.end()).toEqual({ displays: [], trash: [] });
  });

  it('hands a build its displays and trash, and disposes nothing itself', () => {
    const calls: string[] = [];
    displays.begin();
    expect(isBuilding()).toBe(true);
    const junk = buildPiece('a', calls);
    const ended = displays.end();
    expect(isBuilding()).toBe(false);
    expect(ended.displays).toHaveLength(1);
    expect(ended.trash).toEqual([junk]);
    expect(junk.dispose).not.toHaveBeenCalled();
    ended.displays[0].update({} as never);
    expect(calls).toEqual(['stats a']);
    // the next build starts with an empty trash
    displays.begin();
    expect(displays.end().trash).toEqual([]);
  });

  it('keeps the old shop ticking and clickable until the next build begins', () => {
    const calls: string[] = [];
    displays.begin();
    buildPiece('old', calls);
    displays.end();
    displays.tick(2, true);
    expect(calls).toEqual(['frame old 2 true']);
    expect(displays.inspectables().map((i) => i.id)).toEqual(['old']);
    displays.begin();
    expect(displays.inspectables()).toHaveLength(0);
    calls.length = 0;
    displays.tick(3, false);
    expect(calls).toEqual([]);
  });

  it('runs build frames before every-frame callbacks, which outlast every build until taken back', () => {
    const calls: string[] = [];
    const always = displays.onEveryFrame((s) => calls.push(`always ${s}`));
    for (let n = 1; n <= 2; n++) {
      displays.begin();
      onFrame((s) => calls.push(`build ${s}`));
      displays.end();
    }
    displays.tick(5, false);
    expect(calls).toEqual(['build 5', 'always 5']);
    always.dispose();
    calls.length = 0;
    displays.tick(6, false);
    expect(calls).toEqual(['build 6']);
  });

  it('keeps two worlds apart: a build registers into its own registry only', () => {
    const other = new Displays();
    const calls: string[] = [];
    displays.begin();
    buildPiece('mine', calls);
    displays.end();
    other.begin();
    expect(isBuilding()).toBe(true);
    buildPiece('theirs', calls);
    other.end();
    expect(displays.inspectables().map((i) => i.id)).toEqual(['mine']);
    expect(other.inspectables().map((i) => i.id)).toEqual(['theirs']);
    displays.tick(1, true);
    expect(calls).toEqual(['frame mine 1 true']);
    other.dispose();
    expect(other.inspectables()).toHaveLength(0);
  });

  it('gives the cats\' ground and the cards\' handler to one holder: a second is refused, not swapped in', () => {
    const ground = { tillSpot: () => null, path: () => [] };
    const cats = displays.useCatGround(ground);
    expect(() => displays.useCatGround({ ...ground })).toThrow();
    expect(displays.catGround()).toBe(ground);
    cats.dispose();
    expect(displays.catGround()).toBeNull();
    const cards = displays.useCardHandler(() => {});
    expect(() => displays.useCardHandler(() => {})).toThrow();
    cards.dispose();
    displays.useCardHandler(() => {}).dispose();
    displays.useCatGround(ground);
    displays.dispose();
    expect(displays.catGround()).toBeNull();
  });

  it('a preview inside nothing keeps its own trash and leaves no build open', () => {
    const junk = disposable();
    const { trash } = buildPreview(() => trackDisposable(junk));
    expect(trash).toEqual([junk]);
    expect(isBuilding()).toBe(false);
    displays.begin();
    const inner = buildPreview(() => {
      expect(isBuilding()).toBe(false);
      trackDisposable(junk);
    });
    expect(isBuilding()).toBe(true);
    expect(inner.trash).toEqual([junk]);
    expect(displays.end().trash).toEqual([]);
  });

  it('shares one board canvas per name within a build, and forgets it at the next', () => {
    displays.begin();
    const make = vi.fn(() => ({}));
    const first = boardCanvas('footfall', make);
    expect(boardCanvas('footfall', make)).toBe(first);
    displays.begin();
    expect(boardCanvas('footfall', make)).not.toBe(first);
    expect(make).toHaveBeenCalledTimes(2);
  });
});
