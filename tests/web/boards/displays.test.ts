import { afterEach, describe, expect, it, vi } from 'vitest';
import { Group } from 'three';
import {
  addInspectable, beginDisplays, boardCanvas, endDisplays, inspectables, isBuilding, onBuildStart,
  onEveryFrame, onFrame, onStatsChange, resetDisplays, tickDisplays, trackDisposable,
} from '../../../web/boards/displays';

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

afterEach(resetDisplays);

describe('display registry', () => {
  it('keeps nothing from a piece built while closed', () => {
    const calls: string[] = [];
    expect(isBuilding()).toBe(false);
    buildPiece('thumb', calls);
    tickDisplays(1, false);
    expect(calls).toEqual([]);
    expect(inspectables()).toHaveLength(0);
    expect(endDisplays()).toEqual({ displays: [], trash: [] });
  });

  it('hands a build its displays and trash, and disposes nothing itself', () => {
    const calls: string[] = [];
    beginDisplays();
    expect(isBuilding()).toBe(true);
    const junk = buildPiece('a', calls);
    const ended = endDisplays();
    expect(isBuilding()).toBe(false);
    expect(ended.displays).toHaveLength(1);
    expect(ended.trash).toEqual([junk]);
    expect(junk.dispose).not.toHaveBeenCalled();
    ended.displays[0].update({} as never);
    expect(calls).toEqual(['stats a']);
    // the next build starts with an empty trash
    beginDisplays();
    expect(endDisplays().trash).toEqual([]);
  });

  it('keeps the old shop ticking and clickable until the next build begins', () => {
    const calls: string[] = [];
    beginDisplays();
    buildPiece('old', calls);
    endDisplays();
    tickDisplays(2, true);
    expect(calls).toEqual(['frame old 2 true']);
    expect(inspectables().map((i) => i.id)).toEqual(['old']);
    beginDisplays();
    expect(inspectables()).toHaveLength(0);
    calls.length = 0;
    tickDisplays(3, false);
    expect(calls).toEqual([]);
  });

  it('runs build frames before every-frame callbacks, and hooks on every build', () => {
    const calls: string[] = [];
    const hook = vi.fn();
    onBuildStart(hook);
    onEveryFrame((s) => calls.push(`always ${s}`));
    for (let n = 1; n <= 2; n++) {
      beginDisplays();
      expect(hook).toHaveBeenCalledTimes(n);
      onFrame((s) => calls.push(`build ${s}`));
      endDisplays();
    }
    tickDisplays(5, false);
    expect(calls).toEqual(['build 5', 'always 5']);
  });

  it('shares one board canvas per name within a build, and forgets it at the next', () => {
    beginDisplays();
    const make = vi.fn(() => ({}));
    const first = boardCanvas('footfall', make);
    expect(boardCanvas('footfall', make)).toBe(first);
    beginDisplays();
    expect(boardCanvas('footfall', make)).not.toBe(first);
    expect(make).toHaveBeenCalledTimes(2);
  });
});
