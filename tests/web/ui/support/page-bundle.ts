// A test script bundled with the page's own modules, as the page build does,
// to be added to a page in headless Chromium.
import { build } from 'esbuild';
import { root } from '../../styles/support/page';

export async function bundlePageScript(contents: string): Promise<string> {
  const result = await build({
    stdin: { contents, resolveDir: root, loader: 'ts' },
    bundle: true,
    write: false,
    format: 'iife',
    target: ['es2022'],
    logLevel: 'silent',
    external: ['/icons/*'],
  });
  return result.outputFiles[0].text;
}
