// The jobs drawer's markup: the list of today's jobs and one job's page.
// Every outside text is escaped here; clicks act by the data-* attributes.
import { formatStoreTime } from '../../data/clock';
import { countedNoun } from '../../data/quantities';
import { formatStamps, STAMP_REWARDS } from '../../data/stamps';
import { iconMarkup, stampMark } from '../../ui/icons';
import { escapeHtml as esc, formatCount } from '../../ui/text';
import { adminPageOfKind, fixPlace, jobGuide, type GuideFinding } from '../../ui/job-guide';

/** What the drawer shows of a finding. */
export interface JobFinding extends GuideFinding {
  id: string;
  icon: string;
  title: string;
  /** When the page first and last saw it (null: only the service counted it). */
  first?: number | null;
  last?: number | null;
}

/** A job as the drawer draws it: its finding, and what the wallet says of it. */
export interface JobRow {
  finding: JobFinding;
  done: boolean;
  /** The stamps marking it done still pays. */
  reward: number;
  /** The week-later reward was paid. */
  fixWorked: boolean;
}

export interface ListView {
  enabled: boolean;
  jobs: readonly JobRow[];
  today: { visitors: number; carts: number; orders: number };
}

const FIX_WORKED = formatStamps(STAMP_REWARDS.fix_worked.stamps);

const closeButton = (): string =>
  `<button type="button" class="icon-btn small" data-jobs-close aria-label="Close" data-tip="Close (Esc)" data-tip-at="end">${iconMarkup('close', 16)}</button>`;

const picture = (icon: string, size: number): string =>
  `<img src="/icons/${esc(icon)}.png" alt="" width="${size}" height="${size}" draggable="false">`;

const rewardChip = (reward: number, extra = '', tip = ''): string =>
  `<em class="earn-n${extra}"${tip}>${stampMark()}+${formatCount(reward)}</em>`;

function rowMarkup(job: JobRow): string {
  const f = job.finding;
  if (job.done) {
    const line = job.fixWorked
      ? `The fix worked: you earned ${FIX_WORKED}.`
      : `Done. The assistant checks back in a week: ${FIX_WORKED} if the fix worked.`;
    return (
      `<button type="button" class="as-row done" data-job="${esc(f.id)}">` +
      `<span class="as-tick">${iconMarkup('check', 16)}</span>` +
      `<span><b>${esc(f.title)}</b><small>${esc(line)}</small></span></button>`
    );
  }
  const chip = job.reward > 0
    ? rewardChip(job.reward, '', ` data-tip="${esc(`Marking it done earns ${formatStamps(job.reward)}`)}" data-tip-at="end"`)
    : '';
  return (
    `<button type="button" class="as-row" data-job="${esc(f.id)}">${picture(f.icon, 30)}` +
    `<span><b>${esc(f.title)}</b><small>See what happened and how to fix it</small></span>` +
    `${chip}${iconMarkup('chevron', 16)}</button>`
  );
}

/** The list of today's jobs. */
export function listMarkup(view: ListView): string {
  const { jobs, today } = view;
  const done = jobs.filter((j) => j.done).length;
  const count = jobs.length > 0 ? `${formatCount(done)} of ${formatCount(jobs.length)} done` : '';
  const lead =
    'Things your assistant noticed are costing you sales today. ' +
    `So far: ${countedNoun(today.visitors, 'visitor')}, ${formatCount(today.carts)} added to cart, ${countedNoun(today.orders, 'order')}.`;
  const none = view.enabled
    ? 'No jobs right now. Nothing is getting in your shoppers’ way.'
    : 'The assistant is switched off.';
  const rows = jobs.length > 0 ? jobs.map(rowMarkup).join('') : `<p class="as-none">${esc(none)}</p>`;
  const clear = done > 0
    ? '<button type="button" class="btn ghost" data-job-clear data-tip="Take finished jobs off the list. The assistant still checks back on them." data-tip-at="top">Clear finished</button>'
    : '';
  return (
    `<div class="acc-head"><h2 id="jobs-title">Jobs for today</h2><span class="jobs-count">${esc(count)}</span>${closeButton()}</div>` +
    `<p class="acc-lead">${esc(lead)}</p>` +
    `<div class="pf-scroll acc-scroll jobs-list">${rows}</div>` +
    `<div class="jobs-foot"><button type="button" class="btn" data-job-settings>Assistant settings</button>${clear}</div>`
  );
}

/** "Seen today at 10:05", "Seen today between 10:05 and 11:40", or "Seen today" without times. */
export function seenLine(first: unknown, last: unknown): string {
  if (typeof first !== 'number' || typeof last !== 'number' || !Number.isFinite(first) || !Number.isFinite(last)) {
    return 'Seen today';
  }
  const a = formatStoreTime(first);
  const b = formatStoreTime(last);
  return a === b ? `Seen today at ${a}` : `Seen today between ${a} and ${b}`;
}

function section(head: string, body: string): string {
  return `<section><h4>${esc(head)}</h4>${body}</section>`;
}

/** One job's page: what happened, why it matters, the fix and its check, and the foot's answers. */
export function jobMarkup(job: JobRow): string {
  const f = job.finding;
  const guide = jobGuide(f);
  const page = adminPageOfKind(f.kind);
  const { where, button } = fixPlace(page);
  const meta = `${seenLine(f.first, f.last)} · ${formatCount(f.count)} ${f.count === 1 ? 'shopper' : 'shoppers'}`;
  const steps = guide.steps.map((s) => `<li>${esc(s)}</li>`).join('');
  const fix =
    `<ol class="job-steps">${steps}</ol>` +
    `<div class="job-copy"><span><small>${esc(guide.copy.label)}</small><b>${esc(guide.copy.value)}</b></span>` +
    `<button type="button" class="btn" data-job-copy="${esc(guide.copy.value)}">Copy</button></div>` +
    `<button type="button" class="btn job-open" data-job-open="${esc(page)}">${esc(button)}</button>`;
  const body =
    `<div class="job-top">${picture(f.icon, 44)}<h3>${esc(f.title)}</h3></div>` +
    `<p class="job-meta">${esc(meta)}</p>` +
    section('What happened', `<p>${esc(guide.what)}</p>`) +
    section('Why it matters', `<p>${esc(guide.why)}</p>`) +
    section('How to fix it', fix) +
    section('Check it worked', `<p>${esc(guide.check)}</p>`) +
    `<p class="job-note">${esc(`The app never changes your store. You make the change in ${where}, then mark the job done here.`)}</p>`;
  return (
    '<div class="acc-head">' +
    `<button type="button" class="icon-btn small job-back" data-job-back aria-label="Back to all jobs" data-tip="All jobs">${iconMarkup('chevron', 16)}</button>` +
    `<h2 id="jobs-title">Job</h2>${closeButton()}</div>` +
    `<div class="pf-scroll acc-scroll"><div class="job">${body}</div></div>` +
    `<div class="job-acts">${footMarkup(job)}</div>`
  );
}

function footMarkup(job: JobRow): string {
  if (job.done) {
    const line = job.fixWorked
      ? `A week later the fix was working, and you earned ${FIX_WORKED}.`
      : `The assistant checks back in a week to see if it worked. If it did, that is ${FIX_WORKED} more.`;
    return (
      `<div class="job-done"><span class="as-tick">${iconMarkup('check', 16)}</span>` +
      `<span><b>Marked done</b><small>${esc(line)}</small></span></div>` +
      '<button type="button" class="btn" data-job-undo>Not done yet</button>'
    );
  }
  const earn = job.reward > 0
    ? `Marking it done earns ${formatStamps(job.reward)}. If the fix is still working a week later, ${FIX_WORKED} more.`
    : 'You have already earned this job’s stamps.';
  return (
    `<button type="button" class="btn primary lg" data-job-done>Mark as done${job.reward > 0 ? rewardChip(job.reward, ' btn-earn') : ''}</button>` +
    `<p class="job-earn">${esc(earn)}</p>` +
    '<button type="button" class="btn ghost" data-job-later>Not now</button>'
  );
}
