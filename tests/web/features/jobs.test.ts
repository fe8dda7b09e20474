// @vitest-environment happy-dom
// The jobs drawer on the page skeleton: the badge and the assistant's call,
// the list and a job's page, the click table with its rewards, and the Copy
// button's answer to the clipboard.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { timerScheduler } from '../../../web/base/scheduler';
import { openAssistant } from '../../../web/data/assistant';
import { formatStoreTime } from '../../../web/data/clock';
import { openStampsWallet, type StampsWallet } from '../../../web/data/stamps';
import { badgeText, COPIED_MS, openJobsDrawer, type JobsAssistant, type JobsDrawer } from '../../../web/features/jobs/drawer';
import { adminPageOfKind, jobGuide } from '../../../web/ui/job-guide';
import type { JobFinding } from '../../../web/features/jobs/markup';
import type { AdminPageKey } from '../../../web/ui/links';
import { onSkeleton } from './support/skeleton';

const T = Date.UTC(2025, 4, 14, 10, 5);

function finding(n: number, extra: Partial<JobFinding> = {}): JobFinding {
  return {
    id: `no_results:word ${n}`,
    kind: 'no_results',
    subject: `word ${n}`,
    icon: 'no_results',
    count: 5,
    title: `5 shoppers searched “word ${n}” and found nothing`,
    first: T,
    last: T,
    ...extra,
  };
}

/** Today's findings as the assistant keeps them: open, put off, fixed, cleared. */
function fakeAssistant(list: JobFinding[]) {
  const fixed: string[] = [];
  const off = new Set<string>();
  const cleared = new Set<string>();
  const a: JobsAssistant & { list: JobFinding[] } = {
    list,
    findings: () => a.list.filter((f) => !off.has(f.id) && !fixed.includes(f.id)),
    jobs: () => [
      ...a.findings().map((f) => ({ finding: f, done: false })),
      ...fixed.filter((id) => !cleared.has(id)).map((id) => ({ finding: a.list.find((f) => f.id === id)!, done: true })),
    ],
    today: () => ({ visitors: 1234, carts: 5, orders: 2 }),
    fixed: (id) => void (fixed.includes(id) || fixed.push(id)),
    unfix: (id) => void fixed.splice(fixed.indexOf(id) >>> 0, fixed.includes(id) ? 1 : 0),
    dismiss: (id) => void off.add(id),
    clearDone: () => fixed.forEach((id) => cleared.add(id)),
  };
  return a;
}

let undo: () => void;
let drawer: JobsDrawer;
let assistant: ReturnType<typeof fakeAssistant>;
let wallet: StampsWallet;
let enabled: boolean;
let calls: (string | null)[];
let opened: AdminPageKey[];
let settingsOpened: number;
let layouts: number;
let clipboard: ((text: string) => Promise<void>) | null;

const $ = (sel: string) => document.querySelector<HTMLElement>(sel)!;
const root = () => $('#jobs');
const click = (sel: string) => $(`#jobs ${sel}`).click();
const text = () => root().textContent ?? '';

function open(list: JobFinding[]): void {
  assistant = fakeAssistant(list);
  drawer = openJobsDrawer({
    root: root(),
    button: $('#open-jobs'),
    badge: $('#jobs-badge'),
    assistant,
    wallet,
    schedule: timerScheduler(() => ({ requestFrame: () => 0, cancelFrame: () => {} })),
    enabled: () => enabled,
    call: (icon) => void calls.push(icon),
    makeRoom: () => {},
    layout: () => void (layouts += 1),
    openAssistantSettings: () => void (settingsOpened += 1),
    openAdminPage: (page) => void opened.push(page),
    writeClipboard: (value) => (clipboard ? clipboard(value) : Promise.reject(new Error('none'))),
  });
  drawer.refresh();
}

beforeEach(() => {
  vi.useFakeTimers();
  undo = onSkeleton();
  wallet = openStampsWallet('shop');
  enabled = true;
  calls = [];
  opened = [];
  settingsOpened = 0;
  layouts = 0;
  clipboard = async () => {};
});

afterEach(() => {
  drawer.dispose();
  undo();
  vi.useRealTimers();
});

describe('the badge and the call', () => {
  it.each<[string, number, string | null]>([
    ['ten open jobs', 10, '9+'],
    ['nine open jobs', 9, '9'],
    ['one open job', 1, '1'],
    ['no open job', 0, null],
  ])('%s', (_name, n, badge) => {
    open(Array.from({ length: n }, (_, i) => finding(i)));
    expect($('#jobs-badge').hidden).toBe(badge === null);
    if (badge !== null) expect($('#jobs-badge').textContent).toBe(badge);
    expect($('#open-jobs').classList.contains('has-jobs')).toBe(n > 0);
    expect(calls.at(-1)).toBe(n > 0 ? 'no_results' : null);
  });

  it('the assistant switched off: the list says so, the badge hides, the call stops', () => {
    open([finding(1)]);
    enabled = false;
    drawer.refresh();
    expect(text()).toContain('The assistant is switched off.');
    expect($('#jobs-badge').hidden).toBe(true);
    expect(calls.at(-1)).toBeNull();
  });

  it('numbers above nine read 9+', () => {
    expect([9, 10, 99].map(badgeText)).toEqual(['9', '9+', '9+']);
  });
});

describe('the list', () => {
  it('heads the jobs with the day so far and the count done', () => {
    open([finding(1), finding(2)]);
    expect($('#jobs-title').textContent).toBe('Jobs for today');
    expect($('#jobs .jobs-count').textContent).toBe('0 of 2 done');
    expect($('#jobs .acc-lead').textContent).toBe(
      'Things your assistant noticed are costing you sales today. So far: 1,234 visitors, 5 added to cart, 2 orders.',
    );
    expect($('#jobs [data-job] .earn-n').getAttribute('data-tip')).toBe('Marking it done earns 3 stamps');
    expect(root().querySelector('[data-job-clear]')).toBeNull();
  });

  it.each([
    ['one of each', { visitors: 1, carts: 1, orders: 1 }, 'So far: 1 visitor, 1 added to cart, 1 order.'],
    ['none yet', { visitors: 0, carts: 0, orders: 0 }, 'So far: 0 visitors, 0 added to cart, 0 orders.'],
    ['many', { visitors: 12_345, carts: 2, orders: 1_001 }, 'So far: 12,345 visitors, 2 added to cart, 1,001 orders.'],
  ])('words the day so far by its counts: %s', (_case, today, words) => {
    open([]);
    assistant.today = () => today;
    drawer.refresh();
    expect($('#jobs .acc-lead').textContent).toBe(`Things your assistant noticed are costing you sales today. ${words}`);
  });

  it('no jobs while on: nothing is in the way', () => {
    open([]);
    expect(text()).toContain('No jobs right now. Nothing is getting in your shoppers’ way.');
    expect($('#jobs .jobs-count').textContent).toBe('');
  });

  it('escapes every outside text', () => {
    open([finding(1, { id: 'no_results:<b>"x"', subject: '<img src=x onerror=alert(1)>', title: '<i>t</i>', icon: '"><script>' })]);
    expect(root().querySelector('script, img[onerror], i')).toBeNull();
    expect(text()).toContain('<i>t</i>');
    click('[data-job]');
    expect(root().querySelector('img[onerror], i')).toBeNull();
    expect(text()).toContain('<img src=x onerror=alert(1)>');
  });

  it('the markup is written only when it changed', () => {
    open([finding(1)]);
    const row = $('#jobs [data-job]');
    drawer.refresh();
    expect($('#jobs [data-job]')).toBe(row);
  });
});

describe('opening and closing', () => {
  it('the header button toggles the drawer; closing on a job goes back to the list', () => {
    open([finding(1)]);
    $('#open-jobs').click();
    expect([root().classList.contains('open'), root().inert, $('#open-jobs').getAttribute('aria-pressed')]).toEqual([true, false, 'true']);
    click('[data-job]');
    expect($('#jobs-title').textContent).toBe('Job');
    $('#open-jobs').click();
    expect([root().classList.contains('open'), root().inert, $('#jobs-title').textContent]).toEqual([false, true, 'Jobs for today']);
    expect(layouts).toBe(2);
  });

  it('openJob without an id opens the first job; an unknown id does nothing', () => {
    open([finding(1), finding(2)]);
    drawer.openJob('no_results:nothing');
    expect(drawer.isOpen()).toBe(false);
    drawer.openJob();
    expect(drawer.isOpen()).toBe(true);
    expect($('#jobs .job-top h3').textContent).toBe(finding(1).title);
  });
});

describe('a job page', () => {
  it.each<[string, number | null, number | null, (a: number, b: number) => string]>([
    ['first and last seen in the same minute', T, T + 30_000, (a) => `Seen today at ${formatStoreTime(a)} · 5 shoppers`],
    ['seen apart', T, T + 95 * 60_000, (a, b) => `Seen today between ${formatStoreTime(a)} and ${formatStoreTime(b)} · 5 shoppers`],
    ['counted by the service alone', null, null, () => 'Seen today · 5 shoppers'],
  ])('%s', (_name, first, last, meta) => {
    open([finding(1, { first, last })]);
    drawer.openJob(finding(1).id);
    expect($('#jobs .job-meta').textContent).toBe(meta(first ?? 0, last ?? 0));
  });

  it('reads the guide of its kind, with the Open button of its admin page', () => {
    open([finding(1, { kind: 'not_found', id: 'not_found:/old', subject: '/old', icon: 'not_found', count: 1 })]);
    drawer.openJob('not_found:/old');
    expect($('#jobs .job section p').textContent).toBe(jobGuide({ kind: 'not_found', subject: '/old', count: 1 }).what);
    expect($('#jobs .job section p').textContent).toMatch(/^One shopper followed a link to \/old today/);
    expect($('#jobs [data-job-open]').textContent).toBe('Open Shopify');
    expect($('#jobs .job-note').textContent).toBe('The app never changes your store. You make the change in your Shopify admin, then mark the job done here.');
    expect($('#jobs [data-job-copy]').getAttribute('data-job-copy')).toBe('/old');
  });

  it.each([
    ['no_results', 'synonyms'], ['sold_out', 'back-in-stock'], ['not_found', 'url-redirects'], ['rage_click', 'journey'],
  ])('%s is fixed on %s', (kind, page) => {
    expect(adminPageOfKind(kind)).toBe(page);
  });
});

describe('the click table', () => {
  it('done, undo, done: 3 stamps once, then nothing left to earn', () => {
    open([finding(1)]);
    drawer.openJob(finding(1).id);
    click('[data-job-done]');
    expect(wallet.balance()).toBe(3);
    expect(wallet.recent()[0]).toMatchObject({ kind: 'job_done', detail: finding(1).title });
    expect(text()).toContain('Marked done');
    click('[data-job-undo]');
    expect($('#jobs .job-earn').textContent).toBe('You have already earned this job’s stamps.');
    expect(root().querySelector('[data-job-done] .earn-n')).toBeNull();
    click('[data-job-done]');
    expect(wallet.balance()).toBe(3);
    click('[data-job-back]');
    expect($('#jobs .jobs-count').textContent).toBe('1 of 1 done');
    expect($('#jobs-badge').hidden).toBe(true);
    click('[data-job-clear]');
    expect(text()).toContain('No jobs right now.');
  });

  it('a job not yet paid for promises its stamps', () => {
    open([finding(1)]);
    drawer.openJob(finding(1).id);
    expect($('#jobs .job-earn').textContent).toBe('Marking it done earns 3 stamps. If the fix is still working a week later, 10 stamps more.');
    expect(drawer.jobReward(finding(1).id)).toBe(3);
  });

  it('Not now puts the job off and goes back to the list', () => {
    open([finding(1), finding(2)]);
    drawer.openJob(finding(1).id);
    click('[data-job-later]');
    expect($('#jobs-title').textContent).toBe('Jobs for today');
    expect(assistant.findings().map((f) => f.id)).toEqual([finding(2).id]);
    expect($('#jobs-badge').textContent).toBe('1');
  });

  it('the Open button of a broken link opens the redirects page and leaves the markup alone', () => {
    open([finding(1, { kind: 'not_found', id: 'not_found:/x', subject: '/x' })]);
    drawer.openJob('not_found:/x');
    const page = $('#jobs .job');
    assistant.list = [];
    click('[data-job-open]');
    expect(opened).toEqual(['url-redirects']);
    expect($('#jobs .job')).toBe(page);
  });

  it('Assistant settings opens the settings', () => {
    open([]);
    click('[data-job-settings]');
    expect(settingsOpened).toBe(1);
  });

  it.each<[string, boolean, string[]]>([
    ['a written copy', true, ['Copied', 'Copied', 'Copy']],
    ['a refused copy', false, ['Copy', 'Copy', 'Copy']],
  ])('%s', async (_name, ok, seen) => {
    const written: string[] = [];
    clipboard = async (value) => {
      written.push(value);
      if (!ok) throw new Error('refused');
    };
    open([finding(1)]);
    drawer.openJob(finding(1).id);
    const button = () => $('#jobs [data-job-copy]');
    button().click();
    await vi.advanceTimersByTimeAsync(0);
    const read = [button().textContent!];
    await vi.advanceTimersByTimeAsync(COPIED_MS - 10);
    read.push(button().textContent!);
    await vi.advanceTimersByTimeAsync(20);
    read.push(button().textContent!);
    expect(read).toEqual(seen);
    expect(written).toEqual(['word 1']);
  });
});

describe('over the assistant\u2019s own store', () => {
  it('a finding the service counted: done pays once, undo keeps it paid, putting it off empties the list', () => {
    let refreshes = 0;
    const real = openAssistant('shop');
    real.subscribe(() => {
      refreshes += 1;
      drawer?.refresh();
    });
    real.fromOrvane([{ kind: 'no_results', key: ' Linen ', visitors: 12, title: null }], null, null);
    drawer = openJobsDrawer({
      root: root(), button: $('#open-jobs'), badge: $('#jobs-badge'), assistant: real, wallet,
      schedule: timerScheduler(() => ({ requestFrame: () => 0, cancelFrame: () => {} })),
      enabled: () => true, call: (icon) => void calls.push(icon), makeRoom: () => {}, layout: () => {},
      openAssistantSettings: () => {}, openAdminPage: () => {}, writeClipboard: null,
    });
    drawer.refresh();
    expect([$('#jobs-badge').textContent, calls.at(-1)]).toEqual(['1', 'no_results']);
    drawer.openJob();
    expect($('#jobs .job-meta').textContent).toBe('Seen today · 12 shoppers');
    click('[data-job-done]');
    click('[data-job-undo]');
    click('[data-job-done]');
    click('[data-job-undo]');
    expect([wallet.balance(), $('#jobs .job-earn').textContent]).toEqual([3, 'You have already earned this job’s stamps.']);
    click('[data-job-later]');
    expect([text().includes('No jobs right now.'), $('#jobs-badge').hidden, calls.at(-1)]).toEqual([true, true, null]);
    expect(refreshes).toBeGreaterThan(0);
    real.dispose();
  });
});
