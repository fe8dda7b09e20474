// JPEG through jpeg-js: plain baseline files whose bytes depend only on the pixels.
import jpeg from 'jpeg-js';

/** Encodes RGBA pixels as a JPEG (alpha dropped) at the given quality (1-100). */
export function encodeJpeg(rgba: Uint8Array | Uint8ClampedArray, width: number, height: number, quality = 88): Buffer {
  const data = Buffer.from(rgba.buffer, rgba.byteOffset, rgba.byteLength);
  return Buffer.from(jpeg.encode({ data, width, height }, quality).data);
}
