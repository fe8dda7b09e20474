// The decorations' world state and stored choices: the evening hours, the
// lenient reading of stored choices, the promotion shown, and every write
// making the displays redraw.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  activePromotion, doorWord, goalOf, nextGoal, outfitIndex, pickIndex, STAFF_OUTFITS, type DecoPrefs, WorldRecord,
} from '../../../web/boards/world-state';
import { liveStats } from '../../../web/data/live-stats';
import { installSeams, MemoryStorage } from '../../../web/data/seams';

let storage: MemoryStorage;
let restore: () => void;
/** A world's record, fresh per test. */
let world = new WorldRecord();

beforeEach(() => {
  storage = new MemoryStorage();
  restore = installSeams({ storage, clock: { now: () => Date.parse('2026-05-04T12:00:00Z'), perf: () => 0 } });
  world = new WorldRecord();
  world.set({ store: { name: 'Fern & Moss', handle: 'fern-moss' } });
});

afterEach(() => {
  restore();
});

describe('world state', () => {
  it.each([
    [17.5, true], [6.99, true], [7, false], [17.49, false],
  ])('isEvening at %s is %s', (hour, evening) => {
    world.set({ hour });
    expect(world.isEvening()).toBe(evening);
  });

  it('patches only the fields named and bumps the statistics version', () => {
    const v = liveStats.version;
    world.set({ hidden: true });
    world.set({ hour: 9 });
    world.set({});
    expect(world.state).toMatchObject({ hour: 9, hidden: true, arranging: false, fixes: [] });
    expect(liveStats.version).toBe(v + 3);
  });

  it('shows today\'s promotion first, and none without one', () => {
    expect(activePromotion({ promo: 'Spring sale' })).toBe('Spring sale');
    expect(activePromotion({ promo: null })).toBeNull();
  });
});

describe('stored choices', () => {
  it.each<[string, DecoPrefs, string, number, number, number]>([
    // case, stored, door word, goal, outfit, pick of 3
    ['nothing stored', {}, 'open', 50, 0, 0],
    ['word −1', { word: -1 }, 'hello', 50, 0, 0],
    ['word 1.5', { word: 1.5 }, 'open', 50, 0, 0],
    ['word 6', { word: 6 }, 'come in', 50, 0, 0],
    ['goal 0', { goal: 0 }, 'open', 50, 0, 0],
    ['goal 75 kept', { goal: 75 }, 'open', 75, 0, 0],
    ['goal not a number', { goal: 'many' as unknown as number }, 'open', 50, 0, 0],
    ['outfit −1, pick 4', { outfit: -1, pick: 4 }, 'open', 50, 4, 1],
    ['outfit 2.5, pick −1', { outfit: 2.5, pick: -1 }, 'open', 50, 0, 2],
  ])('%s', (_case, stored, word, goal, outfit, pick) => {
    storage.setItem('pevex.acc.v1.fern-moss', JSON.stringify(stored));
    const prefs = world.prefs();
    expect([doorWord(prefs), goalOf(prefs), outfitIndex(prefs), pickIndex(prefs, 3)]).toEqual([word, goal, outfit, pick]);
  });

  it.each([
    ['null', 'null'], ['unreadable JSON', '{goal'], ['a list', '[1,2]'],
  ])('a stored %s reads as an empty record', (_case, raw) => {
    storage.setItem('pevex.acc.v1.fern-moss', raw);
    expect(world.prefs()).toEqual({});
  });

  it('the next goal wraps from 1000 to 25, and an off-list goal goes to 25', () => {
    expect([25, 50, 100, 250, 500, 1000, 75].map(nextGoal)).toEqual([50, 100, 250, 500, 1000, 25, 25]);
  });

  it('saves per store over what is stored, bumping the version even when the write is refused', () => {
    world.savePrefs({ goal: 100 });
    world.savePrefs({ word: 2 });
    expect(JSON.parse(storage.getItem('pevex.acc.v1.fern-moss')!)).toEqual({ goal: 100, word: 2 });
    world.set({ store: { name: 'Other', domain: 'other.example' } });
    expect(world.prefs()).toEqual({});
    const v = liveStats.version;
    storage.setItem = () => {
      throw new Error('refused');
    };
    world.savePrefs({ goal: 25 });
    expect(liveStats.version).toBe(v + 1);
    expect(STAFF_OUTFITS.map((o) => o.name)).toEqual(['Sam', 'Alex', 'Robin', 'Jo', 'Kit']);
  });
});
