// The jobs drawer's markup: the list of today's jobs and one job's page.
// Every outside text goes through html``; clicks act by the data-* attributes.
import { html, joinMarkup, type Markup } from '../../base/markup';
import { formatStoreTime } from '../../data/clock';
import { countedNoun } from '../../data/quantities';
import { formatStamps, STAMP_REWARDS } from '../../data/stamps';
import { iconMarkup, stampMark } from '../../ui/icons';
import { formatCount } from '../../ui/text';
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

const closeButton = (): Markup =>
  html`<button type="button" class="icon-btn small" data-jobs-close aria-label="Close" data-tip="Close (Esc)" data-tip-at="end">${iconMarkup('close', 16)}</button>`;

const picture = (icon: string, size: number): Markup =>
  html`<img src="/icons/${icon}.png" alt="" width="${size}" height="${size}" draggable="false">`;

const rewardChip = (reward: number, extra = '', tip: Markup | '' = ''): Markup =>
  html`<em class="earn-n${extra}"${tip}>${stampMark()}+${formatCount(reward)}</em>`;

function rowMarkup(job: JobRow): Markup {
  const f = job.finding;
  if (job.done) {
    const line = job.fixWorked
      ? `The fix worked: you earned ${FIX_WORKED}.`
      : `Done. The assistant checks back in a week: ${FIX_WORKED} if the fix worked.`;
    return joinMarkup([
      html`<button type="button" class="as-row done" data-job="${f.id}">`,
      html`<span class="as-tick">${iconMarkup('check', 16)}</span>`,
      html`<span><b>${f.title}</b><small>${line}</small></span></button>`,
    ]);
  }
  const chip = job.reward > 0
    ? rewardChip(job.reward, '', html` data-tip="Marking it done earns ${formatStamps(job.reward)}" data-tip-at="end"`)
    : '';
  return joinMarkup([
    html`<button type="button" class="as-row" data-job="${f.id}">${picture(f.icon, 30)}`,
    html`<span><b>${f.title}</b><small>See what happened and how to fix it</small></span>`,
    html`${chip}${iconMarkup('chevron', 16)}</button>`,
  ]);
}

/** The list of today's jobs. */
export function listMarkup(view: ListView): Markup {
  const { jobs, today } = view;
  const done = jobs.filter((j) => j.done).length;
  const count = jobs.length > 0 ? `${formatCount(done)} of ${formatCount(jobs.length)} done` : '';
  const lead =
    'Things your assistant noticed are costing you sales today. ' +
    `So far: ${countedNoun(today.visitors, 'visitor')}, ${formatCount(today.carts)} added to cart, ${countedNoun(today.orders, 'order')}.`;
  const none = view.enabled
    ? 'No jobs right now. Nothing is getting in your shoppers’ way.'
    : 'The assistant is switched off.';
  const rows = jobs.length > 0 ? jobs.map(rowMarkup) : html`<p class="as-none">${none}</p>`;
  const clear = done > 0
    && html`<button type="button" class="btn ghost" data-job-clear data-tip="Take finished jobs off the list. The assistant still checks back on them." data-tip-at="top">Clear finished</button>`;
  return joinMarkup([
    html`<div class="acc-head"><h2 id="jobs-title">Jobs for today</h2><span class="jobs-count">${count}</span>${closeButton()}</div>`,
    html`<p class="acc-lead">${lead}</p>`,
    html`<div class="pf-scroll acc-scroll jobs-list">${rows}</div>`,
    html`<div class="jobs-foot"><button type="button" class="btn" data-job-settings>Assistant settings</button>${clear}</div>`,
  ]);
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

function section(head: string, body: Markup): Markup {
  return html`<section><h4>${head}</h4>${body}</section>`;
}

/** One job's page: what happened, why it matters, the fix and its check, and the foot's answers. */
export function jobMarkup(job: JobRow): Markup {
  const f = job.finding;
  const guide = jobGuide(f);
  const page = adminPageOfKind(f.kind);
  const { where, button } = fixPlace(page);
  const meta = `${seenLine(f.first, f.last)} · ${formatCount(f.count)} ${f.count === 1 ? 'shopper' : 'shoppers'}`;
  const steps = guide.steps.map((s) => html`<li>${s}</li>`);
  const fix = joinMarkup([
    html`<ol class="job-steps">${steps}</ol>`,
    html`<div class="job-copy"><span><small>${guide.copy.label}</small><b>${guide.copy.value}</b></span>`,
    html`<button type="button" class="btn" data-job-copy="${guide.copy.value}">Copy</button></div>`,
    html`<button type="button" class="btn job-open" data-job-open="${page}">${button}</button>`,
  ]);
  const body = joinMarkup([
    html`<div class="job-top">${picture(f.icon, 44)}<h3>${f.title}</h3></div>`,
    html`<p class="job-meta">${meta}</p>`,
    section('What happened', html`<p>${guide.what}</p>`),
    section('Why it matters', html`<p>${guide.why}</p>`),
    section('How to fix it', fix),
    section('Check it worked', html`<p>${guide.check}</p>`),
    html`<p class="job-note">The app never changes your store. You make the change in ${where}, then mark the job done here.</p>`,
  ]);
  return joinMarkup([
    html`<div class="acc-head">`,
    html`<button type="button" class="icon-btn small job-back" data-job-back aria-label="Back to all jobs" data-tip="All jobs">${iconMarkup('chevron', 16)}</button>`,
    html`<h2 id="jobs-title">Job</h2>${closeButton()}</div>`,
    html`<div class="pf-scroll acc-scroll"><div class="job">${body}</div></div>`,
    html`<div class="job-acts">${footMarkup(job)}</div>`,
  ]);
}

function footMarkup(job: JobRow): Markup {
  if (job.done) {
    const line = job.fixWorked
      ? `A week later the fix was working, and you earned ${FIX_WORKED}.`
      : `The assistant checks back in a week to see if it worked. If it did, that is ${FIX_WORKED} more.`;
    return joinMarkup([
      html`<div class="job-done"><span class="as-tick">${iconMarkup('check', 16)}</span>`,
      html`<span><b>Marked done</b><small>${line}</small></span></div>`,
      html`<button type="button" class="btn" data-job-undo>Not done yet</button>`,
    ]);
  }
  const earn = job.reward > 0
    ? `Marking it done earns ${formatStamps(job.reward)}. If the fix is still working a week later, ${FIX_WORKED} more.`
    : 'You have already earned this job’s stamps.';
  return joinMarkup([
    html`<button type="button" class="btn primary lg" data-job-done>Mark as done${job.reward > 0 && rewardChip(job.reward, ' btn-earn')}</button>`,
    html`<p class="job-earn">${earn}</p>`,
    html`<button type="button" class="btn ghost" data-job-later>Not now</button>`,
  ]);
}
