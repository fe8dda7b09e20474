import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { BoxGeometry, Group, Mesh, MeshStandardMaterial } from 'three';
import { accessoryById } from '../../../web/boards/accessories';
import { drawVanPanel, Van, VAN_SPOT } from '../../../web/boards/van';
import { makeBoardCanvas } from '../../../web/boards/board-kit';
import { BOARD_PLACES } from '../../../web/boards/places';
import type { Trash } from '../../../web/toolkit/trash';
import { pixels, useNodeCanvas } from '../toolkit/support/node-canvas';
import { recordTexts } from '../toolkit/support/texts';

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => restore());

const vanModel = () => new Group().add(new Mesh(new BoxGeometry(4, 2, 1.8), new MeshStandardMaterial()));

describe('van', () => {
  it('holds a copy of the model and a side panel whose resources the shop owns', () => {
    const trash: Trash = [];
    const model = vanModel();
    const van = new Van(model, { name: 'Fern & Co' }, trash);
    expect(van.body.children).toHaveLength(2);
    expect(van.body.children[0]).not.toBe(model);
    expect(trash).toHaveLength(2);
    van.park(true);
    expect([van.parked, van.body.visible, van.body.position.x]).toEqual([true, true, 0]);
    expect(VAN_SPOT).toEqual({ x: 9.5, dz: 4.1 });
  });

  it('writes the name without a logo, over a teal strip without a valid colour', () => {
    const panel = makeBoardCanvas(BOARD_PLACES['soft-clay'].van);
    const drawn = recordTexts(panel.c);
    drawVanPanel(panel, { name: 'Fern', color: 'not a colour' }, null);
    expect(drawn.map((t) => t.text)).toEqual(['Fern']);
    const px = pixels(panel.cv);
    const at = (x: number, y: number) => Array.from(px.slice((y * panel.cv.width + x) * 4, (y * panel.cv.width + x) * 4 + 3));
    // the soft-clay board teal #3f8f8a, near the bottom edge
    expect(at(10, panel.cv.height - 4)).toEqual([0x3f, 0x8f, 0x8a]);
  });

  it('knows no accessory before the catalogue has rows', () => {
    expect(accessoryById('van')).toBeUndefined();
  });
});
