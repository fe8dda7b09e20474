// The two start-of-day notices: the report of the last day the app has
// numbers for, and the week-later follow-up of a fix.
import { formatStamps } from '../../data/stamps';
import type { AdminPageKey } from '../../ui/links';
import type { Notice } from '../../ui/notice';
import { formatCount, formatMoney } from '../../ui/text';
import { adminPageOfKind, fixPlace } from '../../ui/job-guide';

export interface ReportDay {
  day: string;
  visitors: number;
  carts: number;
  orders: number;
  revenue: number;
  top: { id: string; title: string } | null;
  watched: boolean;
}

export interface FixFollowUp {
  finding: { id: string; kind: string; title: string };
  before: number;
  since: number;
  fixedOn: string;
}

export interface NoticePorts {
  openJob(id: string): void;
  openAdminPage(page: AdminPageKey): void;
  /** Pays the week-later reward of a finding; answers the stamps paid (0 when paid before). */
  earnFixWorked(id: string, title: string): number;
}

/** A store day key's date, read at noon of that calendar day. */
function dayDate(key: string, options: Intl.DateTimeFormatOptions): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(key));
  if (!m) return String(key);
  const noon = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 12);
  return new Intl.DateTimeFormat('en-US', { ...options, timeZone: 'UTC' }).format(noon);
}

const plural = (n: number) => (n === 1 ? '' : 's');

export function dayReportNotice(report: ReportDay, ports: NoticePorts): Notice {
  const date = dayDate(report.day, { weekday: 'long', month: 'short', day: 'numeric' });
  const worth = report.orders > 0 ? ` worth ${formatMoney(report.revenue)}` : '';
  const closing = report.top
    ? `One thing got in the way: ${report.top.title.toLowerCase()}.`
    : report.watched
      ? 'Nothing got in your shoppers’ way.'
      : '';
  const text =
    `${date}: ${formatCount(report.visitors)} visitor${plural(report.visitors)}, ` +
    `${formatCount(report.carts)} added to cart, ${formatCount(report.orders)} order${plural(report.orders)}${worth}. ${closing}`;
  const top = report.top;
  const close = () => {};
  return {
    kind: 'info',
    icon: 'activity',
    title: 'While you were away',
    text: text.trim(),
    actions: top
      ? [{ label: 'See how to fix it', main: true, run: () => ports.openJob(top.id) }, { label: 'Open my shop', run: close }]
      : [{ label: 'Open my shop', main: true, run: close }],
    dismiss: close,
  };
}

/** A finding's title without its leading count of shoppers. */
function problemOf(title: string): string {
  return title.replace(/^\s*[\d,.]+\s+shoppers?\s+/, '');
}

/** The follow-up's notice; a fix that worked or helps pays its reward as the notice is made. */
export function followUpNotice(followUp: FixFollowUp, ports: NoticePorts): Notice {
  const { finding, before, since } = followUp;
  const date = dayDate(followUp.fixedOn, { month: 'short', day: 'numeric' });
  const worked = since === 0;
  const helping = since < before;
  const earned = worked || helping ? ports.earnFixWorked(finding.id, finding.title) : 0;
  const page = adminPageOfKind(finding.kind);
  const place = fixPlace(page);
  const after = worked ? 'none have' : `${formatCount(since)} ${since === 1 ? 'has' : 'have'}`;
  let text =
    `On ${date} you went to fix this: shoppers ${problemOf(finding.title)}. ` +
    `Before, ${formatCount(before)} ${before === 1 ? 'shopper' : 'shoppers'} hit it. Since then, ${after}.`;
  if (!worked && !helping) text += ` It may be worth another look in ${place.where}.`;
  if (earned > 0) text += ` You earned ${formatStamps(earned)} for a fix that worked.`;
  const close = () => {};
  return {
    kind: 'info',
    icon: worked || helping ? 'check' : 'info',
    title: worked ? 'That fix worked' : helping ? 'That fix is helping' : 'That fix has not helped yet',
    text,
    actions: worked || helping
      ? [{ label: 'Good', main: true, run: close }]
      : [{ label: place.button, main: true, run: () => ports.openAdminPage(page) }, { label: 'Not now', run: close }],
    dismiss: close,
  };
}
