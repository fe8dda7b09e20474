// Outlines the makers extrude: a star and a heart about 0.5 m across.
import { Shape } from 'three';

export function starShape(): Shape {
  const s = new Shape();
  for (let i = 0; i < 10; i++) {
    const a = (i / 10) * Math.PI * 2 + Math.PI / 2;
    const r = i % 2 === 0 ? 0.23 : 0.1;
    if (i === 0) s.moveTo(Math.cos(a) * r, Math.sin(a) * r);
    else s.lineTo(Math.cos(a) * r, Math.sin(a) * r);
  }
  s.closePath();
  return s;
}

export function heartShape(): Shape {
  const s = new Shape();
  s.moveTo(0, -0.42);
  s.bezierCurveTo(-0.75, 0.05, -0.45, 0.6, 0, 0.25);
  s.bezierCurveTo(0.45, 0.6, 0.75, 0.05, 0, -0.42);
  return s;
}
