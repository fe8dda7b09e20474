// Makes the page's pictures into a folder laid out as the page loads them.
//   node make.cjs OUT CACHE RENDER_BUNDLE EARLIER_FOLDERS    (from the source root)
// Each picture is kept in CACHE under a hash of what makes it (this program,
// the render page, the models it shows, the font); only pictures whose hash
// is new are made, so a build with nothing changed makes nothing, and the
// pictures two names share are one file.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { DEMO_STORE_HANDLE } from '../../../web/data/handles';
import { isRendered, pictures, type Job, type Picture } from './catalogue';
import { drawFlat } from './flat';
import { renderAll, type RenderRequest } from './render-driver';

const [out, cache, renderBundle, earlier = ''] = process.argv.slice(2);
if (!out || !cache || !renderBundle) {
  console.error('usage: make.cjs OUT CACHE RENDER_BUNDLE EARLIER');
  process.exit(2);
}

const folders = earlier.split(':').filter(Boolean);
const modelsDir = folders.map((f) => join(f, 'models')).find((f) => existsSync(f)) ?? '';
const fontFile = folders.map((f) => join(f, 'fonts', 'PlusJakartaSans.ttf')).find((f) => existsSync(f)) ?? '';

const sha = (...parts: (string | Buffer)[]) => {
  const h = createHash('sha256');
  for (const p of parts) h.update(p).update('\0');
  return h.digest('hex');
};

const selfHash = sha(readFileSync(process.argv[1]), fontFile ? readFileSync(fontFile) : '');
// A rendered picture depends on the render page and on the code that drives
// and encodes it, not on the flat drawings: editing those redraws no render.
const RENDER_CODE = ['render-driver.ts', 'png.ts', 'jpeg.ts', 'catalogue.ts', 'main.ts'].map((f) => join('art', 'pictures', 'src', f));
const renderHash = sha(
  readFileSync(renderBundle),
  ...RENDER_CODE.map((f) => (existsSync(f) ? readFileSync(f) : f)),
  readFileSync(join('node_modules', 'playwright-core', 'package.json')),
);

function filesUnder(dir: string): string[] {
  if (!dir || !existsSync(dir)) return [];
  return readdirSync(dir, { withFileTypes: true })
    .flatMap((d) => (d.isDirectory() ? filesUnder(join(dir, d.name)) : [join(dir, d.name)]))
    .sort();
}

// Models by look, hashed once: a face depends on its own model, a shop picture on the look's whole set.
const modelHashes = new Map<string, string>();
for (const file of filesUnder(modelsDir)) modelHashes.set(file.slice(modelsDir.length + 1), sha(readFileSync(file)));
const lookSetHash = (look: string) =>
  sha(...[...modelHashes].filter(([k]) => k.startsWith(look + '/')).map(([k, v]) => k + v));

function jobHash(job: Job): string {
  const described = JSON.stringify(job);
  switch (job.kind) {
    // by the model's bytes, not its name: two names of one model get one picture
    case 'face': return sha(renderHash, 'face', job.look, modelHashes.get(`${job.look}/${job.model}.glb`) ?? job.model);
    case 'store': return sha(renderHash, described, lookSetHash('soft-clay'));
    case 'look':
    case 'street': return sha(renderHash, described, lookSetHash(job.look));
    default: return sha(selfHash, described);
  }
}

const list: Picture[] = pictures(DEMO_STORE_HANDLE);
const store = join(cache, 'pictures');
mkdirSync(store, { recursive: true });
const cached = (p: Picture, hash: string) => join(store, `${hash}-${p.w}x${p.h}${p.alpha ? 'a' : ''}.${p.format}`);

const wanted = new Map<string, Picture>();
for (const p of list) {
  const file = cached(p, jobHash(p.job));
  if (!wanted.has(file)) wanted.set(file, p);
}
const missing = [...wanted].filter(([file]) => !existsSync(file));

async function make(): Promise<void> {
  const started = Date.now();
  const renders: RenderRequest[] = [];
  for (const [file, p] of missing) {
    if (isRendered(p.job)) renders.push({ file, picture: p });
    else writeFileSync(file, drawFlat(p, fontFile));
  }
  if (renders.length) await renderAll(renders, { bundle: renderBundle, modelsDir, fontFile });
  finish(started);
}

function finish(started: number): void {
  // Pictures no longer wanted leave the cache.
  for (const name of readdirSync(store)) if (!wanted.has(join(store, name))) rmSync(join(store, name));
  for (const p of list) {
    const target = join(out, p.key);
    mkdirSync(dirname(target), { recursive: true });
    writeFileSync(target, readFileSync(cached(p, jobHash(p.job))));
  }
  console.log(
    missing.length
      ? `pictures: made ${missing.length} of ${wanted.size} in ${((Date.now() - started) / 1000).toFixed(1)} s`
      : `pictures: all ${wanted.size} up to date`,
  );
}

make().catch((e: unknown) => {
  console.error(e instanceof Error ? e.stack ?? e.message : String(e));
  process.exit(1);
});
