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
import { MemoryStorage } from '../../../web/data/seams';
import type { FloorPlan } from '../../../web/floor/floor-plan';

let plan: FloorPlan;

let storage: MemoryStorage;
beforeEach(() => {
  storage = new MemoryStorage();
  plan = freshShop({ storage });
});
afterAll(restoreSeams);

const stored = (): Record<string, unknown> => JSON.parse(storage.getItem(KEY) ?? 'null') as Record<string, unknown>;
const close = (p: { x: number; z: number }, x: number, z: number): void => {
  expect(p.x).toBeCloseTo(x, 9);
  expect(p.z).toBeCloseTo(z, 9);
};

describe('the stored record', () => {
  it('writes every change at once and reads it back the same', () => {
    grow(plan, 'wide');
    addUpstairs(plan);
    movePiece(plan, 2, 5.123, 4.456);
    turnPiece(plan, 2);
    moveStaffPost(plan, 1, 9, 7);
    turnStaffPost(plan, 1);
    const n = addThing(plan, 'lamp');
    addOwned(plan, 'lamp');
    removeThing(plan, 'umbrellas');
    setPieceUpstairs(plan, 5, true);
    setThingUpstairs(plan, `acc-${n}`, true);
    placeThing(plan, `acc-${n}`, 'floor', 3, 3, 4.5, 6.25);
    turnThing(plan, `acc-${n}`);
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

    plan = loadShop(plan, 'elsewhere');
    expect([plan.w, hasUpstairs(plan), addedThings(plan).length]).toEqual([14, false, 0]);
    plan = loadShop(plan, HANDLE);
    expect([plan.w, plan.d, hasUpstairs(plan), pieceFloor(plan, 5), thingFloor(plan, 'acc-1')]).toEqual([16, 11, true, 1, 1]);
    expect(thingOffset(plan, 'acc-1')).toEqual({ dx: 1.5, dz: 3.25, turns: 1 });
    expect(isRemoved(plan, 'umbrellas')).toBe(true);
    expect(ownsThing(plan, 'lamp')).toBe(true);
    close(piecePose(plan, 2), 5.12, 4.46);
    // the loaded occupancy follows the record: the video piece stands upstairs
    expect(plan.occupancy[1].has('5,0')).toBe(true);
    expect(plan.occupancy[0].has('5,0')).toBe(false);
    storage.removeItem(KEY);
    plan = loadShop(plan, HANDLE);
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
    storage = new MemoryStorage();
    plan = freshShop({ stored: text, storage });
    expect([plan.w, plan.d]).toEqual([want.w, want.d]);
    expect(hasUpstairs(plan)).toBe(want.upstairs ?? false);
    expect(addedThings(plan).length).toBe(want.added ?? 0);
    expect(ownsThing(plan, 'lamp')).toBe(false);
    expect(isRemoved(plan, 'piece-4')).toBe((want.removed ?? 0) > 0);
    close(piecePose(plan, 2), want.piece2 ? 4.5 : 3.5, 4);
    // reading stopped before the staff offsets
    close(staffPost(plan, 0), 12.2, 1.55);
    expect(storage.getItem(KEY)).toBe(text);
  });

  it('keeps stored ids as data, never as object members', () => {
    plan = freshShop({ stored: '{"loose": [["__proto__", 1, 2, 5], ["constructor", 0.5, 0, 0]], "removed": ["toString"]}' });
    expect(thingOffset(plan, '__proto__')).toEqual({ dx: 1, dz: 2, turns: 1 });
    expect(thingOffset(plan, 'constructor')).toEqual({ dx: 0.5, dz: 0, turns: 0 });
    expect(thingOffset(plan, 'hasOwnProperty')).toEqual({ dx: 0, dz: 0, turns: 0 });
    expect(isRemoved(plan, 'toString')).toBe(true);
    expect(isRemoved(plan, 'valueOf')).toBe(false);
  });
});

describe('floor size and the upper floor', () => {
  it('grows and shrinks within the limits, one tile more wide with the upper floor', () => {
    const sizes: number[] = [];
    while (grow(plan, 'wide')) sizes.push(plan.w);
    expect(sizes).toEqual([15, 16, 17, 18]);
    expect(canGrow(plan, 'wide')).toBe(0);
    expect(canGrow(plan, 'deep')).toBe(18);
    while (grow(plan, 'deep'));
    expect(plan.d).toBe(14);
    expect(canGrow(plan, 'deep')).toBe(0);
    addUpstairs(plan);
    expect(plan.w).toBe(19);
    expect(canGrow(plan, 'wide')).toBe(0);
    expect(canShrink(plan, 'wide')).toBe(14);
    while (shrink(plan, 'wide'));
    expect(plan.w).toBe(15);
    expect(canShrink(plan, 'wide')).toBe(0);
    while (shrink(plan, 'deep'));
    expect(plan.d).toBe(11);
    expect([canShrink(plan, 'deep'), shrink(plan, 'deep')]).toEqual([0, false]);
    expect(stored().size).toEqual([15, 11]);
  });

  it('adds the stair bay with the upper floor and answers what stood upstairs when it goes', () => {
    addUpstairs(plan);
    expect([plan.w, hasUpstairs(plan)]).toEqual([15, true]);
    expect(plan.occupancy[0].has('14,1') && plan.occupancy[1].has('14,4')).toBe(true);
    setPieceUpstairs(plan, 8, true);
    setThingUpstairs(plan, 'acc-2', true);
    expect(pieceFloor(plan, 8)).toBe(1);
    expect(removeUpstairs(plan)).toEqual({ pieces: [8], things: ['acc-2'] });
    expect([plan.w, hasUpstairs(plan), pieceFloor(plan, 8), thingFloor(plan, 'acc-2')]).toEqual([14, false, 0, 0]);
    expect(plan.occupancy[0].has('13,1')).toBe(false);
    expect(removeUpstairs(plan)).toEqual({ pieces: [], things: [] });
    expect(stored()).toMatchObject({ size: [14, 11], upstairs: false, bay: false, up: [], upPieces: [] });
  });

  it('refits the cone that stood in the column taken away', () => {
    grow(plan, 'wide');
    grow(plan, 'wide');
    expect(movePiece(plan, 17, 15.3, 9.3)).toEqual({ x: 15.3, z: 9.3 });
    expect(plan.occupancy[0].has('15,9')).toBe(true);
    shrink(plan, 'wide');
    expect(refitPieces(plan)).toEqual([17]);
    close(piecePose(plan, 17), 14.5, 9.5);
    // its spots moved with it and stay inside the narrower floor
    for (const p of stationSpec(plan, 'cone')?.spots ?? []) expect(p.x).toBeLessThanOrEqual(plan.w - 0.4);
    expect(plan.occupancy[0].has('14,9')).toBe(true);
    expect(refitPieces(plan)).toEqual([]);
  });

  it('brings staff posts back inside after a shrink', () => {
    grow(plan, 'deep');
    moveStaffPost(plan, 1, 7.5, 11.5);
    shrink(plan, 'deep');
    refitPieces(plan);
    close(staffPost(plan, 1), 7.5, 10.6);
  });

  it('keeps size, upper floor and decorations when the arrangement is reset', () => {
    grow(plan, 'wide');
    grow(plan, 'wide');
    grow(plan, 'deep');
    movePiece(plan, 13, 9, 7);
    moveStaffPost(plan, 2, 2, 2);
    removeThing(plan, 'piece-4');
    addThing(plan, 'lamp');
    addOwned(plan, 'lamp');
    placeThing(plan, 'acc-1', 'floor', 3, 3, 5, 5);
    resetArrangement(plan);
    expect([plan.w, plan.d]).toEqual([16, 12]);
    expect(stored()).toMatchObject({
      pieces: [], staff: [], loose: [], removed: [], added: [[1, 'lamp']], owned: ['lamp'], size: [16, 12],
    });
    close(piecePose(plan, 13), 7.5, 5.2);
    expect(plan.occupancy[0].has('10,0')).toBe(true);
  });
});

describe('things and pieces', () => {
  it('numbers added decorations one above the largest left', () => {
    expect(addThing(plan, 'lamp')).toBe(1);
    expect(addThing(plan, 'rug')).toBe(2);
    expect(addThing(plan, 'lamp')).toBe(3);
    removeThing(plan, 'acc-3');
    expect(addThing(plan, 'bench')).toBe(3);
    removeThing(plan, 'acc-1');
    expect(addThing(plan, 'bench')).toBe(4);
    for (const p of [...addedThings(plan)]) removeThing(plan, `acc-${p.n}`);
    expect(addThing(plan, 'lamp')).toBe(1);
  });

  it('marks a fixed thing removed and takes a placed one out of the list', () => {
    addThing(plan, 'lamp');
    addThing(plan, 'rug');
    placeThing(plan, 'acc-2', 'floor', 3, 3, 5, 5);
    removeThing(plan, 'umbrellas');
    removeThing(plan, 'acc-2');
    expect(stored()).toMatchObject({ added: [[1, 'lamp']], removed: ['umbrellas'], loose: [] });
    expect(isRemoved(plan, 'acc-2')).toBe(false);
    expect(plan.occupancy[0].has('6,4')).toBe(true);
    removeThing(plan, 'piece-13');
    expect(plan.occupancy[0].has('6,4')).toBe(false);
  });

  it('takes every copy out when an owned decoration goes', () => {
    addOwned(plan, 'lamp');
    addThing(plan, 'lamp');
    addThing(plan, 'rug');
    addThing(plan, 'lamp');
    expect(removeOwned(plan, 'lamp')).toBe(true);
    expect(addedThings(plan)).toEqual([{ n: 2, id: 'rug' }]);
    expect(removeOwned(plan, 'lamp')).toBe(false);
  });

  it('moves and turns the counter with its spots, clamped near the edges', () => {
    grow(plan, 'wide');
    grow(plan, 'wide');
    movePiece(plan, 12, 14.2, 2.6);
    const moved = stationSpec(plan, 'counter');
    close(moved!.spots[0], 13.75, 3.8);
    close(moved!.spots[1], 14.65, 3.8);
    close(moved!.look, 14.2, 2.6);

    movePiece(plan, 12, 12.2, 2.6);
    turnPiece(plan, 12);
    const turned = stationSpec(plan, 'counter');
    // a quarter turn about the counter's home centre: (-0.45, 1.2) from it becomes (1.2, 0.45)
    close(turned!.spots[0], 13.4, 3.05);
    close(turned!.spots[1], 13.4, 2.15);
    close(turned!.look, 12.2, 2.6);

    turnPiece(plan, 12);
    turnPiece(plan, 12);
    turnPiece(plan, 12);
    movePiece(plan, 12, 0, 0);
    const corner = stationSpec(plan, 'counter');
    expect(corner!.spots[0].x).toBeCloseTo(0.45, 9);
    close(movePiece(plan, 12, 99, 99), 15.4, 10.4);
    const front = stationSpec(plan, 'counter');
    for (const p of front!.spots) {
      expect(p.x).toBeLessThanOrEqual(plan.w - 0.4 + 1e-9);
      expect(p.z).toBeCloseTo(plan.d - 0.4, 9);
    }
  });

  it('moves a piece dropped on another to the nearest place where it fits', () => {
    movePiece(plan, 2, 7.5, 5.2);
    const to = unblockPiece(plan, 2);
    expect(to).toBeDefined();
    close(piecePose(plan, 2), to!.x, to!.z);
    expect(plan.occupancy[0].has('7,5')).toBe(true);
    expect(unblockPiece(plan, 2)).toBeUndefined();
  });
});
