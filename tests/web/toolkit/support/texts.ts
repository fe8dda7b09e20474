// Records what a 2D context writes from now on: each text with its position.
export interface DrawnText {
  text: string;
  x: number;
  y: number;
  /** The fill style it was written in. */
  fill: string;
}

export function recordTexts(ctx: CanvasRenderingContext2D): DrawnText[] {
  const seen: DrawnText[] = [];
  const fill = ctx.fillText.bind(ctx);
  ctx.fillText = (text: string, x: number, y: number) => {
    seen.push({ text, x, y, fill: String(ctx.fillStyle) });
    fill(text, x, y);
  };
  return seen;
}
