// A visitor's face picture. The face address comes from the 3D toolkit's
// chooser once it is hooked in; until then every visitor shows the plain
// shopper face of the current look.
import { settingsStore } from '../data/settings';
import type { Visitor } from '../data/types';
import { escapeHtml, safeColour } from './text';

export type FaceVisitor = Pick<Visitor, 'id' | 'name'>;
export type FaceUrlOf = (visitor: FaceVisitor) => string;

const plainFace: FaceUrlOf = () =>
  `/icons/${settingsStore.get().look === 'village' ? 'village/' : ''}face-shopper.png`;

let faceUrlOf: FaceUrlOf = plainFace;

/** Hooks in the face chooser; none puts the plain face back. */
export function setFaceIconUrl(fn: FaceUrlOf | null): void {
  faceUrlOf = fn ?? plainFace;
}

export function faceIconUrl(visitor: FaceVisitor): string {
  return faceUrlOf(visitor);
}

/** A visitor's face on a tint of their top's colour. */
export function faceHtml(visitor: FaceVisitor & { look?: Partial<Visitor['look']> | null }): string {
  const colour = safeColour(visitor.look?.top, '#e9a98c');
  return (
    `<span class="face" style="--tint:color-mix(in srgb, ${colour} 30%, #fff6ea)">` +
    `<img src="${escapeHtml(faceIconUrl(visitor))}" data-face="${escapeHtml(visitor.id)}"` +
    ` data-face-name="${escapeHtml(visitor.name ?? '')}" alt="" draggable="false"></span>`
  );
}
