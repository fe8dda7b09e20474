import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import {
  addOwned,
  addThing,
  addUpstairs,
  addedThings,
  canGrow,
  canShrink,
  grow,
  hasUpstairs,
  isRemoved,
  movePiece,
  moveStaffPost,
  ownsThing,
  pieceFloor,
  piecePose,
  refitPieces,
  removeOwned,
  removeThing,
  removeUpstairs,
  resetArrangement,
  setPieceUpstairs,
  setThingUpstairs,
  shrink,
  staffPost,
  stationSpec,
  thingFloor,
  thingOffset,
  turnPiece,
  turnStaffPost,
  turnThing,
  unblockPiece,
} from '../../../web/floor/layout';
import { placeThing } from '../../../web/floor/outdoors';
import { HANDLE, KEY, freshShop, loadShop, restoreSeams } from './support';
import type { MemoryStorage } from '../../../web/data/seams';
import { shownPlan } from '../../../web/floor/shown-plan';

let storage: MemoryStorage;
beforeEach(() => {
  storage = freshShop();
});
afterAll(restoreSeams);

const stored = (): Record<string, unknown> => JSON.parse(storage.getItem(KEY) ?? 'null') as Record<string, unknown>;
const close = (p: { x: number; z: number }, x: number, z: number): void => {
  expect(p.x).toBeCloseTo(x, 9);
  expect(p.z).toBeCloseTo(z, 9);
};

describe('the stored record', () => {
  it('writes every change at once and reads it back the same', () => {
    grow(shownPlan(), 'wide');
    addUpstairs(shownPlan());
    movePiece(shownPlan(), 2, 5.123, 4.456);
    turnPiece(shownPlan(), 2);
    moveStaffPost(shownPlan(), 1, 9, 7);
    turnStaffPost(shownPlan(), 1);
    const n = addThing(shownPlan(), 'lamp');
    addOwned(shownPlan(), 'lamp');
    removeThing(shownPlan(), 'umbrellas');
    setPieceUpstairs(shownPlan(), 5, true);
    setThingUpstairs(shownPlan(), `acc-${n}`, true);
    placeThing(`acc-${n}`, 'floor', 3, 3, 4.5, 6.25);
    turnThing(shownPlan(), `acc-${n}`);
    const written = stored();
    expect(written).toEqual({
      pieces: [[2, 1.62, 0.46, 1]],
      staff: [[1, 1.5, 3.25, 1]],
      loose: [['acc-1', 1.5, 3.25, 1]],
      added: [[1, 'lamp']],
      owned: ['lamp'],
      removed: ['umbrellas'],
      size: [16, 11],
      upstairs: true,
      bay: true,
      up: ['acc-1'],
      upPieces: [5],
    });

    loadShop('elsewhere');
    expect([shownPlan().w, hasUpstairs(shownPlan()), addedThings(shownPlan()).length]).toEqual([14, false, 0]);
    loadShop(HANDLE);
    expect([shownPlan().w, shownPlan().d, hasUpstairs(shownPlan()), pieceFloor(shownPlan(), 5), thingFloor(shownPlan(), 'acc-1')]).toEqual([16, 11, true, 1, 1]);
    expect(thingOffset(shownPlan(), 'acc-1')).toEqual({ dx: 1.5, dz: 3.25, turns: 1 });
    expect(isRemoved(shownPlan(), 'umbrellas')).toBe(true);
    expect(ownsThing(shownPlan(), 'lamp')).toBe(true);
    close(piecePose(shownPlan(), 2), 5.12, 4.46);
    // the loaded occupancy follows the record: the video piece stands upstairs
    expect(shownPlan().occupancy[1].has('5,0')).toBe(true);
    expect(shownPlan().occupancy[0].has('5,0')).toBe(false);
    storage.removeItem(KEY);
    loadShop(HANDLE);
    expect(storage.getItem(KEY)).toBeNull(); // loading writes nothing back
  });

  it.each([
    ['text that is not JSON', '{"size": [16, 12]', { w: 14, d: 11 }],
    ['a size beyond the limits', '{"size": [20, 9]}', { w: 18, d: 11 }],
    ['the upper floor without its bay', '{"size": [20, 9], "upstairs": true, "bay": false}', { w: 19, d: 11, upstairs: true }],
    ['a width of 19 without the bay', '{"size": [19, 12]}', { w: 18, d: 12 }],
    ['sizes between whole tiles', '{"size": [15.6, 12.4]}', { w: 16, d: 12 }],
    [
      'a size of text, after the decorations',
      '{"added": [[1, "lamp"]], "size": "big", "upstairs": true, "owned": ["lamp"]}',
      { w: 14, d: 11, added: 1 },
    ],
    [
      'a bad pieces entry, after the removals',
      '{"removed": ["piece-4"], "pieces": [[2, 1, 0], ["x", 1, 1, 0]], "staff": [[0, 1, 1, 0]]}',
      { w: 14, d: 11, removed: 1, piece2: true },
    ],
    ['a record that is not an object', '42', { w: 14, d: 11 }],
  ])('reads %s as far as it can', (_name, text, want: { w: number; d: number; upstairs?: boolean; added?: number; removed?: number; piece2?: boolean }) => {
    storage = freshShop({ stored: text });
    expect([shownPlan().w, shownPlan().d]).toEqual([want.w, want.d]);
    expect(hasUpstairs(shownPlan())).toBe(want.upstairs ?? false);
    expect(addedThings(shownPlan()).length).toBe(want.added ?? 0);
    expect(ownsThing(shownPlan(), 'lamp')).toBe(false);
    expect(isRemoved(shownPlan(), 'piece-4')).toBe((want.removed ?? 0) > 0);
    close(piecePose(shownPlan(), 2), want.piece2 ? 4.5 : 3.5, 4);
    // reading stopped before the staff offsets
    close(staffPost(shownPlan(), 0), 12.2, 1.55);
    expect(storage.getItem(KEY)).toBe(text);
  });

  it('keeps stored ids as data, never as object members', () => {
    freshShop({ stored: '{"loose": [["__proto__", 1, 2, 5], ["constructor", 0.5, 0, 0]], "removed": ["toString"]}' });
    expect(thingOffset(shownPlan(), '__proto__')).toEqual({ dx: 1, dz: 2, turns: 1 });
    expect(thingOffset(shownPlan(), 'constructor')).toEqual({ dx: 0.5, dz: 0, turns: 0 });
    expect(thingOffset(shownPlan(), 'hasOwnProperty')).toEqual({ dx: 0, dz: 0, turns: 0 });
    expect(isRemoved(shownPlan(), 'toString')).toBe(true);
    expect(isRemoved(shownPlan(), 'valueOf')).toBe(false);
  });
});

describe('floor size and the upper floor', () => {
  it('grows and shrinks within the limits, one tile more wide with the upper floor', () => {
    const sizes: number[] = [];
    while (grow(shownPlan(), 'wide')) sizes.push(shownPlan().w);
    expect(sizes).toEqual([15, 16, 17, 18]);
    expect(canGrow(shownPlan(), 'wide')).toBe(0);
    expect(canGrow(shownPlan(), 'deep')).toBe(18);
    while (grow(shownPlan(), 'deep'));
    expect(shownPlan().d).toBe(14);
    expect(canGrow(shownPlan(), 'deep')).toBe(0);
    addUpstairs(shownPlan());
    expect(shownPlan().w).toBe(19);
    expect(canGrow(shownPlan(), 'wide')).toBe(0);
    expect(canShrink(shownPlan(), 'wide')).toBe(14);
    while (shrink(shownPlan(), 'wide'));
    expect(shownPlan().w).toBe(15);
    expect(canShrink(shownPlan(), 'wide')).toBe(0);
    while (shrink(shownPlan(), 'deep'));
    expect(shownPlan().d).toBe(11);
    expect([canShrink(shownPlan(), 'deep'), shrink(shownPlan(), 'deep')]).toEqual([0, false]);
    expect(stored().size).toEqual([15, 11]);
  });

  it('adds the stair bay with the upper floor and answers what stood upstairs when it goes', () => {
    addUpstairs(shownPlan());
    expect([shownPlan().w, hasUpstairs(shownPlan())]).toEqual([15, true]);
    expect(shownPlan().occupancy[0].has('14,1') && shownPlan().occupancy[1].has('14,4')).toBe(true);
    setPieceUpstairs(shownPlan(), 8, true);
    setThingUpstairs(shownPlan(), 'acc-2', true);
    expect(pieceFloor(shownPlan(), 8)).toBe(1);
    expect(removeUpstairs(shownPlan())).toEqual({ pieces: [8], things: ['acc-2'] });
    expect([shownPlan().w, hasUpstairs(shownPlan()), pieceFloor(shownPlan(), 8), thingFloor(shownPlan(), 'acc-2')]).toEqual([14, false, 0, 0]);
    expect(shownPlan().occupancy[0].has('13,1')).toBe(false);
    expect(removeUpstairs(shownPlan())).toEqual({ pieces: [], things: [] });
    expect(stored()).toMatchObject({ size: [14, 11], upstairs: false, bay: false, up: [], upPieces: [] });
  });

  it('refits the cone that stood in the column taken away', () => {
    grow(shownPlan(), 'wide');
    grow(shownPlan(), 'wide');
    expect(movePiece(shownPlan(), 17, 15.3, 9.3)).toEqual({ x: 15.3, z: 9.3 });
    expect(shownPlan().occupancy[0].has('15,9')).toBe(true);
    shrink(shownPlan(), 'wide');
    expect(refitPieces(shownPlan())).toEqual([17]);
    close(piecePose(shownPlan(), 17), 14.5, 9.5);
    // its spots moved with it and stay inside the narrower floor
    for (const p of stationSpec(shownPlan(), 'cone')?.spots ?? []) expect(p.x).toBeLessThanOrEqual(shownPlan().w - 0.4);
    expect(shownPlan().occupancy[0].has('14,9')).toBe(true);
    expect(refitPieces(shownPlan())).toEqual([]);
  });

  it('brings staff posts back inside after a shrink', () => {
    grow(shownPlan(), 'deep');
    moveStaffPost(shownPlan(), 1, 7.5, 11.5);
    shrink(shownPlan(), 'deep');
    refitPieces(shownPlan());
    close(staffPost(shownPlan(), 1), 7.5, 10.6);
  });

  it('keeps size, upper floor and decorations when the arrangement is reset', () => {
    grow(shownPlan(), 'wide');
    grow(shownPlan(), 'wide');
    grow(shownPlan(), 'deep');
    movePiece(shownPlan(), 13, 9, 7);
    moveStaffPost(shownPlan(), 2, 2, 2);
    removeThing(shownPlan(), 'piece-4');
    addThing(shownPlan(), 'lamp');
    addOwned(shownPlan(), 'lamp');
    placeThing('acc-1', 'floor', 3, 3, 5, 5);
    resetArrangement(shownPlan());
    expect([shownPlan().w, shownPlan().d]).toEqual([16, 12]);
    expect(stored()).toMatchObject({
      pieces: [], staff: [], loose: [], removed: [], added: [[1, 'lamp']], owned: ['lamp'], size: [16, 12],
    });
    close(piecePose(shownPlan(), 13), 7.5, 5.2);
    expect(shownPlan().occupancy[0].has('10,0')).toBe(true);
  });
});

describe('things and pieces', () => {
  it('numbers added decorations one above the largest left', () => {
    expect(addThing(shownPlan(), 'lamp')).toBe(1);
    expect(addThing(shownPlan(), 'rug')).toBe(2);
    expect(addThing(shownPlan(), 'lamp')).toBe(3);
    removeThing(shownPlan(), 'acc-3');
    expect(addThing(shownPlan(), 'bench')).toBe(3);
    removeThing(shownPlan(), 'acc-1');
    expect(addThing(shownPlan(), 'bench')).toBe(4);
    for (const p of [...addedThings(shownPlan())]) removeThing(shownPlan(), `acc-${p.n}`);
    expect(addThing(shownPlan(), 'lamp')).toBe(1);
  });

  it('marks a fixed thing removed and takes a placed one out of the list', () => {
    addThing(shownPlan(), 'lamp');
    addThing(shownPlan(), 'rug');
    placeThing('acc-2', 'floor', 3, 3, 5, 5);
    removeThing(shownPlan(), 'umbrellas');
    removeThing(shownPlan(), 'acc-2');
    expect(stored()).toMatchObject({ added: [[1, 'lamp']], removed: ['umbrellas'], loose: [] });
    expect(isRemoved(shownPlan(), 'acc-2')).toBe(false);
    expect(shownPlan().occupancy[0].has('6,4')).toBe(true);
    removeThing(shownPlan(), 'piece-13');
    expect(shownPlan().occupancy[0].has('6,4')).toBe(false);
  });

  it('takes every copy out when an owned decoration goes', () => {
    addOwned(shownPlan(), 'lamp');
    addThing(shownPlan(), 'lamp');
    addThing(shownPlan(), 'rug');
    addThing(shownPlan(), 'lamp');
    expect(removeOwned(shownPlan(), 'lamp')).toBe(true);
    expect(addedThings(shownPlan())).toEqual([{ n: 2, id: 'rug' }]);
    expect(removeOwned(shownPlan(), 'lamp')).toBe(false);
  });

  it('moves and turns the counter with its spots, clamped near the edges', () => {
    grow(shownPlan(), 'wide');
    grow(shownPlan(), 'wide');
    movePiece(shownPlan(), 12, 14.2, 2.6);
    const moved = stationSpec(shownPlan(), 'counter');
    close(moved!.spots[0], 13.75, 3.8);
    close(moved!.spots[1], 14.65, 3.8);
    close(moved!.look, 14.2, 2.6);

    movePiece(shownPlan(), 12, 12.2, 2.6);
    turnPiece(shownPlan(), 12);
    const turned = stationSpec(shownPlan(), 'counter');
    // a quarter turn about the counter's home centre: (-0.45, 1.2) from it becomes (1.2, 0.45)
    close(turned!.spots[0], 13.4, 3.05);
    close(turned!.spots[1], 13.4, 2.15);
    close(turned!.look, 12.2, 2.6);

    turnPiece(shownPlan(), 12);
    turnPiece(shownPlan(), 12);
    turnPiece(shownPlan(), 12);
    movePiece(shownPlan(), 12, 0, 0);
    const corner = stationSpec(shownPlan(), 'counter');
    expect(corner!.spots[0].x).toBeCloseTo(0.45, 9);
    close(movePiece(shownPlan(), 12, 99, 99), 15.4, 10.4);
    const front = stationSpec(shownPlan(), 'counter');
    for (const p of front!.spots) {
      expect(p.x).toBeLessThanOrEqual(shownPlan().w - 0.4 + 1e-9);
      expect(p.z).toBeCloseTo(shownPlan().d - 0.4, 9);
    }
  });

  it('moves a piece dropped on another to the nearest place where it fits', () => {
    movePiece(shownPlan(), 2, 7.5, 5.2);
    const to = unblockPiece(shownPlan(), 2);
    expect(to).toBeDefined();
    close(piecePose(shownPlan(), 2), to!.x, to!.z);
    expect(shownPlan().occupancy[0].has('7,5')).toBe(true);
    expect(unblockPiece(shownPlan(), 2)).toBeUndefined();
  });
});
