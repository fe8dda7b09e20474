// The jobs drawer of the main window as a feature: built at start, shown
// again whenever the assistant's findings, its settings or the stamps change,
// opened on a job by the calling shop assistant, the settings or a notice.
import { DisposableStore, toDisposable } from '../../base/lifecycle';
import type { Assistant } from '../../data/assistant';
import { callStaff } from '../../scene/scene-operations';
import { openAdminPage } from '../../ui/links';
import { MAIN_WINDOW, type Feature, type FeatureContext } from '../contract';
import { openJobsDrawer, type JobsAssistant } from './drawer';

/** The page's clipboard, where the web view grants one. */
function pageClipboard(): ((text: string) => Promise<void>) | null {
  const clipboard = globalThis.navigator?.clipboard;
  return clipboard && typeof clipboard.writeText === 'function' ? (text) => clipboard.writeText(text) : null;
}

export function installJobs(context: FeatureContext<'jobs'>, assistant: (JobsAssistant & Pick<Assistant, 'subscribe'>) | null, doc: Document = document): DisposableStore {
  const own = new DisposableStore();
  const root = doc.getElementById('jobs');
  if (!root || !assistant) return own;
  const { page, scene, settings } = context;
  const button = doc.getElementById('open-jobs');
  const badge = doc.getElementById('jobs-badge');
  const drawer = own.add(openJobsDrawer({
    root,
    button,
    badge,
    assistant,
    wallet: context.stamps,
    schedule: context.schedule,
    enabled: () => settings.get().assistant,
    call: (icon) => callStaff(scene, icon),
    makeRoom: () => context.panels.makeRoom('jobs'),
    layout: () => context.requests.layOutWindow(),
    openAssistantSettings: () => context.requests.openSettings('assistant'),
    openAdminPage: (key) => openAdminPage(key),
    writeClipboard: pageClipboard(),
  }));
  own.defer(assistant.subscribe(() => drawer.refresh()));
  own.add(page.onDidChangeSettings.listen((_s, changed) => {
    if (changed.has('assistant') || changed.has('jobAfter')) drawer.refresh();
  }));
  own.add(page.onDidClickCallingAssistant.listen(() => drawer.openJob()));
  own.add(context.requests.serve('openJob', (id) => drawer.openJob(id)));
  if (context.stamps) own.defer(context.stamps.subscribe(() => drawer.refresh()));
  // the main window's panels close it when another takes its place, and Escape in its turn
  own.add(context.panels.join('jobs', { isOpen: () => drawer.isOpen(), close: () => drawer.setOpen(false) }));
  own.add(toDisposable(() => {
    root.classList.remove('open');
    root.inert = true;
    root.replaceChildren();
    button?.classList.remove('has-jobs');
    button?.setAttribute('aria-pressed', 'false');
    if (badge) badge.hidden = true;
    callStaff(scene, null);
  }));
  drawer.refresh();
  return own;
}

export const jobsFeature: Feature<'jobs'> = {
  name: 'jobs',
  windows: MAIN_WINDOW,
  install: (context) => installJobs(context, context.mainWindow?.assistant ?? null),
};
