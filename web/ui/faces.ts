// A visitor's face picture: the 3D toolkit's chooser gives each visitor the
// face of the figure they walk the shop as; tests may hook in their own.
import { faceIconUrl as figureFace } from '../toolkit/people';
import type { Visitor } from '../data/types';
import { html, type Markup } from '../base/markup';
import { safeColour } from './text';

export type FaceVisitor = Pick<Visitor, 'id' | 'name'>;
export type FaceUrlOf = (visitor: FaceVisitor) => string;

const plainFace: FaceUrlOf = figureFace;

let faceUrlOf: FaceUrlOf = plainFace;

/** Hooks in the face chooser; none puts the plain face back. */
export function setFaceIconUrl(fn: FaceUrlOf | null): void {
  faceUrlOf = fn ?? plainFace;
}

export function faceIconUrl(visitor: FaceVisitor): string {
  return faceUrlOf(visitor);
}

/** A visitor's face on a tint of their top's colour. */
export function faceHtml(visitor: FaceVisitor & { look?: Partial<Visitor['look']> | null }): Markup {
  const colour = safeColour(visitor.look?.top, '#e9a98c');
  return html`<span class="face" style="--tint:color-mix(in srgb, ${colour} 30%, #fff6ea)"><img src="${faceIconUrl(visitor)}" data-face="${visitor.id}" data-face-name="${visitor.name ?? ''}" alt="" draggable="false"></span>`;
}
