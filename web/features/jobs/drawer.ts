// The jobs drawer: today's findings of the assistant as jobs, the open-jobs
// badge, the shop assistant's call, one job's page with its guide, and the
// answers of the drawer's buttons. It never changes the store; it opens the
// admin page where the user makes the change.
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import { setMarkup } from '../../base/markup';
import { jobReward as rewardOf, type StampKind } from '../../data/stamps';
import type { AdminPageKey } from '../../ui/links';
import { jobMarkup, listMarkup, type JobFinding, type JobRow } from './markup';

export const COPIED_MS = 1600;
export const MAX_BADGE = 9;

/** What the drawer uses of the assistant's findings store. */
export interface JobsAssistant {
  jobs(): readonly { finding: JobFinding; done: boolean }[];
  findings(): readonly JobFinding[];
  today(): { visitors: number; carts: number; orders: number };
  fixed(id: string): void;
  unfix(id: string): void;
  dismiss(id: string): void;
  clearDone(): void;
}

/** What the drawer uses of the stamps wallet. */
export interface JobsWallet {
  wasPaid(kind: StampKind, key: string): boolean;
  earn(kind: StampKind, key: string, detail?: string): number;
}

export interface JobsPorts {
  /** The drawer element (`jobs`). */
  root: HTMLElement;
  /** The header button (`open-jobs`) and its badge (`jobs-badge`). */
  button: HTMLElement | null;
  badge: HTMLElement | null;
  assistant: JobsAssistant;
  wallet: JobsWallet | null;
  schedule: Scheduler;
  /** The setting `assistant`. */
  enabled(): boolean;
  /** The shop assistant's call for attention (null ends it). */
  call(icon: string | null): void;
  /** The drawer is about to open: the selection and the other sheets give way. */
  makeRoom(): void;
  layout(): void;
  openAssistantSettings(): void;
  openAdminPage(page: AdminPageKey): void;
  /** Writes a text to the clipboard (rejects when refused); null without a clipboard. */
  writeClipboard: ((text: string) => Promise<void>) | null;
}

export interface JobsDrawer extends Disposable {
  refresh(): void;
  setOpen(open: boolean): void;
  isOpen(): boolean;
  /** Opens the drawer on that finding's job, or on the first job without an id. */
  openJob(id?: string | null): void;
  /** The stamps marking that job done still pays. */
  jobReward(id: string): number;
}

/** The badge's text: the number, or "9+" above nine. */
export function badgeText(open: number): string {
  return open > MAX_BADGE ? `${MAX_BADGE}+` : String(open);
}

export function openJobsDrawer(ports: JobsPorts): JobsDrawer {
  const own = new DisposableStore();
  const { root, assistant } = ports;
  const copied = own.add(new Holder<Disposable>());
  let openJobId: string | null = null;
  let jobsOpen = false;
  let lastMarkup: string | null = null;

  const jobReward = (id: string): number => rewardOf(ports.wallet, id);

  function rows(): JobRow[] {
    if (!ports.enabled()) return [];
    return assistant.jobs().map((j) => ({
      finding: j.finding,
      done: j.done,
      reward: jobReward(j.finding.id),
      fixWorked: ports.wallet?.wasPaid('fix_worked', j.finding.id) ?? false,
    }));
  }

  function refresh(): void {
    if (own.isDisposed) return;
    const enabled = ports.enabled();
    const first = enabled ? assistant.findings()[0] : undefined;
    ports.call(first ? first.icon : null);
    const jobs = rows();
    const open = jobs.filter((j) => !j.done).length;
    if (ports.badge) {
      ports.badge.hidden = open === 0;
      ports.badge.textContent = open === 0 ? '' : badgeText(open);
    }
    ports.button?.classList.toggle('has-jobs', open > 0);
    // the badge's number leads the button's name, as it is seen
    ports.button?.setAttribute('aria-label', open === 0 ? 'Jobs for today' : `${badgeText(open)} job${open === 1 ? '' : 's'} for today`);
    const shown = openJobId === null ? undefined : jobs.find((j) => j.finding.id === openJobId);
    if (!shown) openJobId = null;
    const markup = shown ? jobMarkup(shown) : listMarkup({ enabled, jobs, today: assistant.today() });
    if (markup.source !== lastMarkup) {
      lastMarkup = markup.source;
      copied.value = null;
      setMarkup(root, markup);
    }
  }

  function setOpen(open: boolean): void {
    if (own.isDisposed || open === jobsOpen) return;
    jobsOpen = open;
    if (open) {
      ports.makeRoom();
    } else if (openJobId !== null) {
      openJobId = null;
      refresh();
    }
    root.classList.toggle('open', open);
    root.inert = !open;
    ports.button?.setAttribute('aria-pressed', open ? 'true' : 'false');
    ports.layout();
  }

  function openJob(id?: string | null): void {
    if (own.isDisposed) return;
    const jobs = assistant.jobs();
    const job = id ? jobs.find((j) => j.finding.id === id) : jobs[0];
    const finding = job?.finding ?? (id ? assistant.findings().find((f) => f.id === id) : undefined);
    if (!finding) return;
    openJobId = finding.id;
    setOpen(true);
    refresh();
  }

  function copy(button: HTMLElement, value: string): void {
    const write = ports.writeClipboard;
    if (!write) return;
    let written: Promise<void>;
    try {
      written = write(value);
    } catch {
      return;
    }
    written.then(
      () => {
        if (own.isDisposed || !button.isConnected) return;
        button.textContent = 'Copied';
        copied.value = ports.schedule.after(COPIED_MS, () => {
          copied.value = null;
          if (button.isConnected) button.textContent = 'Copy';
        });
      },
      () => {
        // refused: the button stays as it was
      },
    );
  }

  function markDone(id: string): void {
    const before = assistant.jobs().find((j) => j.finding.id === id);
    const title = before?.finding.title;
    assistant.fixed(id);
    const now = assistant.jobs().find((j) => j.finding.id === id);
    if (now?.done) ports.wallet?.earn('job_done', id, title);
  }

  /** The click table: the first attribute that matches acts; answers whether to refresh after. */
  function act(target: Element): boolean {
    const hit = (attr: string): HTMLElement | null => {
      const el = target.closest<HTMLElement>(`[${attr}]`);
      return el && root.contains(el) ? el : null;
    };
    if (hit('data-jobs-close')) {
      setOpen(false);
      return true;
    }
    const row = hit('data-job');
    if (row) {
      openJob(row.getAttribute('data-job'));
      return true;
    }
    if (hit('data-job-settings')) {
      ports.openAssistantSettings();
      return true;
    }
    if (hit('data-job-clear')) {
      assistant.clearDone();
      return true;
    }
    if (hit('data-job-back')) {
      openJobId = null;
      return true;
    }
    const open = hit('data-job-open');
    if (open) {
      ports.openAdminPage((open.getAttribute('data-job-open') || 'home') as AdminPageKey);
      return false;
    }
    if (hit('data-job-done')) {
      if (openJobId !== null) markDone(openJobId);
      return true;
    }
    if (hit('data-job-undo')) {
      if (openJobId !== null) assistant.unfix(openJobId);
      return true;
    }
    if (hit('data-job-later')) {
      if (openJobId !== null) assistant.dismiss(openJobId);
      openJobId = null;
      return true;
    }
    const copyButton = hit('data-job-copy');
    if (copyButton) {
      copy(copyButton, copyButton.getAttribute('data-job-copy') ?? '');
      return false;
    }
    return false;
  }

  const onClick = (e: Event) => {
    const target = e.target;
    if (target instanceof Element && act(target)) refresh();
  };
  root.addEventListener('click', onClick);
  own.defer(() => root.removeEventListener('click', onClick));

  const onButton = () => setOpen(!jobsOpen);
  ports.button?.addEventListener('click', onButton);
  own.defer(() => ports.button?.removeEventListener('click', onButton));

  return {
    refresh,
    setOpen,
    isOpen: () => jobsOpen,
    openJob,
    jobReward,
    dispose: () => own.dispose(),
  };
}
