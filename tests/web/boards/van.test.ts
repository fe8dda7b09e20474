import type { LookId } from '../../../web/data/types';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { BoxGeometry, Group, Mesh, MeshStandardMaterial } from 'three';
import { accessoryById } from '../../../web/boards/accessories';
import { drawVanPanel, Van, VAN_SPOT } from '../../../web/boards/van';
import { makeBoardCanvas } from '../../../web/boards/board-kit';
import { BOARD_PLACES } from '../../../web/boards/places';
import { pixels, useNodeCanvas } from '../toolkit/support/node-canvas';
import { recordTexts } from '../toolkit/support/texts';
import { DisposableStore } from '../../../web/base/lifecycle';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => restore());

const vanModel = () => new Group().add(new Mesh(new BoxGeometry(4, 2, 1.8), new MeshStandardMaterial()));

describe('van', () => {
  it('holds a copy of the model and a side panel whose resources the shop owns', () => {
    const trash = new DisposableStore();
    const model = vanModel();
    const van = new Van(look, model, { name: 'Fern & Co' }, trash);
    expect(van.body.children).toHaveLength(2);
    expect(van.body.children[0]).not.toBe(model);
    expect(trash.size).toBe(2);
    van.park(true);
    expect([van.parked, van.body.visible, van.body.position.x]).toEqual([true, true, 0]);
    expect(VAN_SPOT).toEqual({ x: 9.5, dz: 4.1 });
  });

  it('writes the name without a logo, over a teal strip without a valid colour', () => {
    const panel = makeBoardCanvas(look, BOARD_PLACES['soft-clay'].van);
    const drawn = recordTexts(panel.c);
    drawVanPanel(panel, { name: 'Fern', color: 'not a colour' }, null);
    expect(drawn.map((t) => t.text)).toEqual(['Fern']);
    const px = pixels(panel.cv);
    const at = (x: number, y: number) => Array.from(px.slice((y * panel.cv.width + x) * 4, (y * panel.cv.width + x) * 4 + 3));
    // the soft-clay board teal #3f8f8a, near the bottom edge
    expect(at(10, panel.cv.height - 4)).toEqual([0x3f, 0x8f, 0x8a]);
  });

  it('is the catalogue\'s street row without a place of its own', () => {
    expect(accessoryById('van')).toMatchObject({ kind: 'street', group: 'Shop front' });
    expect(accessoryById('van')!.spot).toBeUndefined();
  });
});

describe("the van's trips", () => {
  const vanAt = (steps: number) => {
    const van = new Van(look, vanModel(), { name: 'Fern' }, new DisposableStore());
    van.call(false);
    if (steps > 0) van.step(steps);
    return van;
  };

  it.each([
    { t: 0, visible: true, x: 0, roll: -0.018 },
    { t: 1.5, visible: true, x: -6.5, roll: 0 },
    { t: 3, visible: false, x: 0, roll: 0 },
    { t: 6, visible: false, x: 0, roll: 0 },
    { t: 9.9, visible: false, x: 0, roll: 0 },
    { t: 10, visible: true, x: 22, roll: 0 },
    { t: 13, visible: true, x: 0, roll: 0.022 },
  ])('at $t s: shown $visible, x $x, roll $roll', ({ t, visible, x, roll }) => {
    const van = vanAt(t);
    expect(van.body.visible).toBe(visible);
    expect(van.body.position.x).toBeCloseTo(x, 5);
    expect(van.body.rotation.z).toBeCloseTo(roll, 5);
  });

  it('is idle at its spot when the trip of 13.5 s is over', () => {
    const van = vanAt(13.5);
    expect([van.t, van.body.visible, van.body.position.x, van.body.rotation.z]).toEqual([-1, true, 0, 0]);
  });

  it('makes one more trip of all the calls during a trip', () => {
    const van = vanAt(2);
    van.call(false);
    van.call(false);
    for (let i = 0; i < 23; i++) van.step(0.5);
    expect(van.t).toBe(0);
    for (let i = 0; i < 27; i++) van.step(0.5);
    expect(van.t).toBe(-1);
  });

  it('vanishes for 5 s with reduced motion, and a calm call mid-trip makes the next trip calm', () => {
    const calm = new Van(look, vanModel(), { name: 'Fern' }, new DisposableStore());
    calm.call(true);
    calm.step(0.5);
    expect([calm.trip, calm.body.visible, calm.body.position.x]).toEqual([5, false, 0]);
    for (let i = 0; i < 9; i++) calm.step(0.5);
    expect([calm.t, calm.body.visible]).toEqual([-1, true]);

    const van = vanAt(1);
    van.call(true);
    for (let i = 0; i < 25; i++) van.step(0.5);
    expect([van.calm, van.trip]).toEqual([true, 5]);
  });

  it('parked it stands at its spot while the trip clock runs on', () => {
    const van = vanAt(1);
    van.park(true);
    van.step(0.5);
    expect([van.body.visible, van.body.position.x]).toEqual([true, 0]);
    expect(van.t).toBeCloseTo(1.5, 5);
    van.park(false);
    expect(van.body.position.x).toBeCloseTo(-6.5, 5);
  });

  it('lays its panel by the van row of the look', () => {
    const van = new Van(look, vanModel(), { name: 'Fern' }, new DisposableStore());
    expect(van.panel.place).toBe(BOARD_PLACES['soft-clay'].van);
    expect(van.panel.tex.generateMipmaps).toBe(false);
  });
});
