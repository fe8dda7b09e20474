// The page's own notice code and icons, bundled as the page build does, with
// window.pfNotice(kind) to show one of the kinds.
import { build } from 'esbuild';
import { root } from '../../styles/support/page';

export async function noticeScript(): Promise<string> {
  const result = await build({
    stdin: {
      contents: `
        import { fillIcons, openNotice } from './web/ui';
        import { KINDS } from './tests/web/ui/support/notice-kinds';
        fillIcons();
        const notices = openNotice(document.getElementById('notice'));
        const answered = [];
        window.pfNotice = (kind) => {
          const n = KINDS.find((k) => k.name === kind).notice;
          notices.show({ ...n, actions: n.actions.map((a) => ({ ...a, run: () => answered.push(a.label) })) });
        };
        window.pfAnswered = answered;`,
      resolveDir: root,
      loader: 'ts',
    },
    bundle: true,
    write: false,
    format: 'iife',
    target: ['es2022'],
    logLevel: 'silent',
    external: ['/icons/*'],
  });
  return result.outputFiles[0].text;
}
