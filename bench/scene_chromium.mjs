// The development scene's figures in headless Chromium (software WebGL2):
// opens dev/scene.html with each query given and prints one JSON report a
// line. The folder holds the built page with the development pages under dev/.
//   node bench/scene_chromium.mjs FOLDER "keep=24&bench=20" ...
import { chromium } from 'playwright-core';
import { existsSync, readFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';

const [folder, ...queries] = process.argv.slice(2);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.glb': 'model/gltf-binary', '.ttf': 'font/ttf', '.jpg': 'image/jpeg' };
const ORIGIN = 'http://bench.pennyfold.test';

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run'],
});
try {
  for (const query of queries) {
    const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
    await page.route(`${ORIGIN}/**`, (route) => {
      const file = normalize(join(folder, decodeURIComponent(new URL(route.request().url()).pathname)));
      if (!file.startsWith(normalize(folder)) || !existsSync(file)) return route.fulfill({ status: 404, body: '' });
      return route.fulfill({ status: 200, body: readFileSync(file), contentType: TYPES[extname(file)] ?? 'application/octet-stream' });
    });
    await page.goto(`${ORIGIN}/dev/scene.html?${query}`, { waitUntil: 'commit' });
    // a headless page has the focus the speed watcher asks for
    await page.bringToFront();
    await page.waitForFunction(() => window.sceneReport, undefined, { timeout: 900000, polling: 1000 });
    console.log(JSON.stringify(await page.evaluate(() => window.sceneReport)));
    await page.close();
  }
} finally {
  await browser.close();
}
