// A line-up of figures in every pose, drawn in the browser: block figures in
// front, figures on the code rig behind, some carrying a basket or a bag.
import {
  AmbientLight, Box3, BoxGeometry, Color, Group, DirectionalLight, Mesh, MeshStandardMaterial, OrthographicCamera, PlaneGeometry, Scene, Vector3,
  WebGLRenderer,
} from 'three';
import type { Visitor } from '../../../../web/data/types';
import { BlockFigure } from '../../../../web/toolkit/block-figure';
import type { Figure } from '../../../../web/toolkit/figure';
import { setStoreIdentity } from '../../../../web/toolkit/identity';
import { setLook } from '../../../../web/toolkit/looks';
import { normaliseModel } from '../../../../web/toolkit/normalise';
import { POSES } from '../../../../web/toolkit/poses';
import { SkinnedFigure } from '../../../../web/toolkit/skinned-figure';
import { makeRig } from '../support/rig';

export interface LineupReport {
  width: number;
  height: number;
  figures: { pose: string; kind: string; box: [number, number, number, number]; inked: number }[];
}

const LOOKS = [
  { skin: '#f1c7a5', hair: '#4a2f25', top: '#e07a5f', bottom: '#3d405b' },
  { skin: '#c68863', hair: '#1f1a17', top: '#81b29a', bottom: '#5b4e6d' },
  { skin: '#8d5a3b', hair: '#2b2220', top: '#f2cc8f', bottom: '#3f5e63' },
  { skin: '#f5d6c0', hair: '#d9a05b', top: '#9cc3e6', bottom: '#6b4f3f' },
];

function visitor(i: number): Visitor {
  return {
    id: 'lineup-' + i, name: null, email: null, returning: i % 3 === 0, device: i % 2 ? 'mobile' : 'desktop',
    source: 'direct', vip: i % 7 === 3, lifetimeSpend: 0, orders: 0, factsKnown: false, signedIn: false,
    referrer: null, utm: null, look: { ...LOOKS[i % 4], hairStyle: i % 6 },
  };
}

export function drawLineup(look: 'soft-clay' | 'village', width: number, height: number): LineupReport {
  setLook(look);
  setStoreIdentity({ name: 'Bramble & Button', color: '#3a7a6a' });
  const renderer = new WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.shadowMap.enabled = true;
  document.body.appendChild(renderer.domElement);
  const scene = new Scene();
  scene.background = new Color('#ecdccb');
  scene.add(new AmbientLight('#fff4e6', 1.6));
  const sun = new DirectionalLight('#ffffff', 2.2);
  sun.position.set(4, 8, 10);
  sun.castShadow = true;
  scene.add(sun);
  const floor = new Mesh(new PlaneGeometry(40, 10), new MeshStandardMaterial({ color: '#e3c9a6', roughness: 1 }));
  floor.rotation.x = -Math.PI / 2;
  floor.receiveShadow = true;
  scene.add(floor);

  const model = { scene: normaliseModel(makeRig(), 1.3, 0, look), height: 1.3 };
  const rows: { kind: string; z: number; make: (i: number) => Figure }[] = [
    { kind: 'skinned', z: -2, make: (i) => new SkinnedFigure(model, visitor(i), i === 19, basketLike()) },
    { kind: 'block', z: 1.6, make: (i) => new BlockFigure(visitor(i), i === 19) },
  ];
  const placed: { pose: string; kind: string; figure: Figure }[] = [];
  for (const row of rows) {
    POSES.forEach((pose, i) => {
      const f = row.make(i);
      f.root.position.set((i - 9.5) * 1.0, pose === 'sit' ? SEAT + 0.03 - f.hip : 0, row.z);
      if (pose === 'sit') scene.add(stool((i - 9.5) * 1.0, row.z));
      if (i % 4 === 1) f.carry('basket', true);
      if (i % 5 === 2) f.carry('bag', true);
      // Snap to the pose, then let it play for a moment as the scene would.
      f.pose(pose, 0, 1);
      for (let k = 1; k <= 20; k++) f.pose(pose, k / 30, 1 / 30);
      scene.add(f.root);
      placed.push({ pose, kind: row.kind, figure: f });
    });
  }

  const half = 10.6;
  const camera = new OrthographicCamera(-half, half, (half * height) / width, (-half * height) / width, 0.1, 60);
  camera.position.set(0, 9, 14);
  camera.lookAt(0, 0.55, -0.2);
  camera.updateMatrixWorld(true);
  renderer.render(scene, camera);

  // Measure each figure on the screen and count the pixels it changes there.
  const snapshot = () => {
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    const ctx = c.getContext('2d')!;
    ctx.drawImage(renderer.domElement, 0, 0);
    return ctx;
  };
  const ctx = snapshot();
  for (const p of placed) p.figure.root.visible = false;
  renderer.render(scene, camera);
  const empty = snapshot();
  for (const p of placed) p.figure.root.visible = true;
  renderer.render(scene, camera);
  const figures = placed.map(({ pose, kind, figure }) => {
    const b = new Box3().setFromObject(figure.root);
    let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const x of [b.min.x, b.max.x]) for (const y of [b.min.y, b.max.y]) for (const z of [b.min.z, b.max.z]) {
      const p = new Vector3(x, y, z).project(camera);
      const sx = ((p.x + 1) / 2) * width;
      const sy = ((1 - p.y) / 2) * height;
      [x0, y0, x1, y1] = [Math.min(x0, sx), Math.min(y0, sy), Math.max(x1, sx), Math.max(y1, sy)];
    }
    const rx = Math.max(0, Math.floor(x0));
    const ry = Math.max(0, Math.floor(y0));
    const rw = Math.max(1, Math.min(width, Math.ceil(x1)) - rx);
    const rh = Math.max(1, Math.min(height, Math.ceil(y1)) - ry);
    const data = ctx.getImageData(rx, ry, rw, rh).data;
    const bare = empty.getImageData(rx, ry, rw, rh).data;
    let inked = 0;
    for (let i = 0; i < data.length; i += 4) {
      const d = Math.abs(data[i] - bare[i]) + Math.abs(data[i + 1] - bare[i + 1]) + Math.abs(data[i + 2] - bare[i + 2]);
      if (d > 24) inked++;
    }
    const label = document.createElement('div');
    label.textContent = pose;
    label.style.cssText = `position:absolute;left:${(x0 + x1) / 2 - 40}px;top:${kind === 'block' ? y1 + 2 : y0 - 16}px;width:80px;`
      + 'text-align:center;font:11px system-ui,sans-serif;color:#4a3b34';
    document.body.appendChild(label);
    return { pose, kind, box: [x0, y0, x1, y1] as [number, number, number, number], inked };
  });
  return { width, height, figures };
}

const SEAT = 0.45;

function stool(x: number, z: number): Mesh {
  const m = new Mesh(new BoxGeometry(0.5, SEAT, 0.45).translate(0, SEAT / 2, -0.05), new MeshStandardMaterial({ color: '#b07a52' }));
  m.position.set(x, 0, z);
  m.castShadow = true;
  return m;
}

/** A stand-in for the catalogue's full basket: 0.34 high, standing on its base. */
function basketLike(): Group {
  const wicker = new Mesh(new BoxGeometry(0.3, 0.2, 0.22).translate(0, 0.1, 0), new MeshStandardMaterial({ color: '#cf5f4c' }));
  const goods = new Mesh(new BoxGeometry(0.2, 0.1, 0.14).translate(0, 0.25, 0), new MeshStandardMaterial({ color: '#e9d8c0' }));
  const handle = new Mesh(new BoxGeometry(0.02, 0.14, 0.02).translate(0, 0.27, 0), new MeshStandardMaterial({ color: '#8a4a3a' }));
  return new Group().add(wicker, goods, handle);
}
