// One flat colour per 16 px cell of a small JPEG. Cells line up with the
// 8 × 8 JPEG blocks (and their 16 × 16 colour blocks), and every vertex samples
// its cell's centre, so neither compression nor filtering can bleed one colour
// into its neighbour.
import jpeg from 'jpeg-js';

export const CELL = 16;
const COLUMNS = 8;

export class ColourAtlas {
  private readonly cells: string[] = [];

  /** The UV of the centre of the colour's cell ("#rrggbb"). */
  uv(colour: string): [number, number] {
    const key = colour.toLowerCase();
    if (!/^#[0-9a-f]{6}$/.test(key)) throw new Error(`not a colour: ${colour}`);
    let i = this.cells.indexOf(key);
    if (i < 0) {
      i = this.cells.length;
      this.cells.push(key);
      if (i >= COLUMNS * COLUMNS) throw new Error('more colours than one texture holds');
    }
    const size = COLUMNS * CELL;
    // glTF's v runs down the picture from its top row.
    return [((i % COLUMNS) * CELL + CELL / 2) / size, (Math.floor(i / COLUMNS) * CELL + CELL / 2) / size];
  }

  get colours(): readonly string[] {
    return this.cells;
  }

  /** The cells as a square JPEG picture; unused cells repeat the first colour. */
  jpeg(): Uint8Array {
    const width = COLUMNS * CELL;
    const data = Buffer.alloc(width * width * 4);
    for (let y = 0; y < width; y++) {
      for (let x = 0; x < width; x++) {
        const i = Math.floor(y / CELL) * COLUMNS + Math.floor(x / CELL);
        const hex = this.cells[i] ?? this.cells[0] ?? '#ffffff';
        const o = (y * width + x) * 4;
        data[o] = parseInt(hex.slice(1, 3), 16);
        data[o + 1] = parseInt(hex.slice(3, 5), 16);
        data[o + 2] = parseInt(hex.slice(5, 7), 16);
        data[o + 3] = 255;
      }
    }
    return new Uint8Array(jpeg.encode({ data, width, height: width }, 92).data);
  }
}
