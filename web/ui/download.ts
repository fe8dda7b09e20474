// The figures of a running update download: share, size, speed and time left,
// measured over the last six seconds of progress reports.
import { seams } from '../data/seams';

/** The fields of an update status this reads. */
export interface DownloadStatusLike {
  state: string;
  version?: string;
  received?: number | null;
  total?: number | null;
}

export interface DownloadFigures {
  share: number | undefined;
  percent: string;
  size: string;
  speed: string;
  left: string;
}

const WINDOW_MS = 6000;

let version = '';
let samples: { t: number; bytes: number }[] = [];

const received = (s: DownloadStatusLike) => (typeof s.received === 'number' && Number.isFinite(s.received) ? s.received : 0);

/** Takes one progress report into the speed samples. */
export function noteDownload(status: DownloadStatusLike, now: number = seams().clock.perf()): void {
  if (status.state !== 'downloading') {
    version = '';
    samples = [];
    return;
  }
  const v = status.version ?? '';
  if (v !== version) {
    version = v;
    samples = [];
  }
  const n = received(status);
  // fewer bytes than before: the download started over
  if (samples.length > 0 && samples[samples.length - 1].bytes > n) samples = [];
  samples.push({ t: now, bytes: n });
  while (samples.length > 2 && now - samples[0].t > WINDOW_MS) samples.shift();
}

const mb = (bytes: number) => `${(bytes / 1000000).toFixed(1)} MB`;

export function timeLeftText(s: number): string {
  if (s < 10) return 'A few seconds left';
  if (s < 55) return `About ${Math.ceil(s / 10) * 10} seconds left`;
  if (s < 90) return 'About a minute left';
  if (s < 3600) return `About ${Math.round(s / 60)} minutes left`;
  return 'More than an hour left';
}

/** What the download shows now, or undefined when nothing is downloading. */
export function downloadFigures(status: DownloadStatusLike, now: number = seams().clock.perf()): DownloadFigures | undefined {
  if (status.state !== 'downloading') return undefined;
  const n = received(status);
  const total = typeof status.total === 'number' && status.total > 0 ? status.total : undefined;
  const share = total === undefined ? undefined : Math.min(1, n / total);
  const percent = share === undefined ? '' : `${Math.min(99, Math.floor(share * 100))}%`;
  const size = total === undefined ? mb(n) : `${mb(n)} of ${mb(total)}`;
  let speed = '';
  let left = '';
  const oldest = samples[0];
  if ((status.version ?? '') === version && oldest && now - oldest.t >= 2000) {
    const rate = (n - oldest.bytes) / ((now - oldest.t) / 1000);
    if (rate > 0) {
      speed = rate >= 1000000 ? `${(rate / 1000000).toFixed(1)} MB/s` : `${Math.max(1, Math.round(rate / 1000))} KB/s`;
      if (total !== undefined) left = timeLeftText(Math.max(0, total - n) / rate);
    }
  }
  return { share, percent, size, speed, left };
}
