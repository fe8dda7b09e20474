// The page's own notice code and icons, bundled as the page build does, with
// window.pfNotice(kind) to show one of the kinds.
import { bundlePageScript } from './page-bundle';

export async function noticeScript(): Promise<string> {
  return bundlePageScript(`
        import { fillIcons, openNotice } from './web/ui';
        import { KINDS } from './tests/web/ui/support/notice-kinds';
        import { writeReminderNotice } from './web/main/write-reminder';
        fillIcons();
        const notices = openNotice(document.getElementById('notice'));
        const answered = [];
        window.pfNotice = (kind) => {
          const n = KINDS.find((k) => k.name === kind).notice;
          notices.show({ ...n, actions: n.actions.map((a) => ({ ...a, run: () => answered.push(a.label) })) });
        };
        window.pfAnswered = answered;
        window.pfWriteReminder = (name) => notices.show(writeReminderNotice([{ name }], () => answered.push('settings')));`);
}
