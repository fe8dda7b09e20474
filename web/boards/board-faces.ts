// What the three live boards draw: the footfall counter, the most asked
// searches and the day's records. Each drawing builds its content key first
// and draws (and uploads) only when that key changed.
import type { LiveStatsData } from '../data/live-stats';
import { formatDayLabel, formatHourRange } from '../data/places';
import {
  type BoardCanvas, clearBoard, drawArrow, drawMagnifier, drawStar, ellipsize, fillRounded, fillSpaced, fitFont, useFont,
} from './board-kit';

export type BoardDraw = (board: BoardCanvas, data: LiveStatsData) => void;

/** Takes the key; answers whether the board must be drawn again. */
function changed(board: BoardCanvas, key: string): boolean {
  if (key === board.said) return false;
  board.said = key;
  return true;
}

const MAX_VISITS = 99999;

export const drawVisitorsBoard: BoardDraw = (board, data) => {
  const week = data.lastWeek;
  if (!changed(board, [data.visits, week?.n ?? '', week?.day ?? ''].join('|'))) return;
  const { c, W, H, pal } = clearBoard(board);

  useFont(c, 0.105 * H, 700);
  c.fillStyle = pal.soft;
  fillSpaced(c, 'VISITORS', W / 2, 0.14 * H, 2);

  const real = String(Math.min(MAX_VISITS, Math.max(0, Math.floor(data.visits))));
  const digits = real.padStart(3, '0');
  const pad = digits.length - real.length;
  const g = 0.025 * W;
  const tw = Math.min(0.2 * W, (0.86 * W - g * (digits.length - 1)) / digits.length);
  const th = 0.42 * H;
  const top = 0.25 * H;
  const left = (W - (tw * digits.length + g * (digits.length - 1))) / 2;
  const shine = c.createLinearGradient(0, top, 0, top + th);
  shine.addColorStop(0, 'rgba(0, 0, 0, 0.25)');
  shine.addColorStop(0.5, 'rgba(255, 255, 255, 0.08)');
  shine.addColorStop(1, 'rgba(0, 0, 0, 0.25)');
  useFont(c, 0.74 * th, 800);
  c.textAlign = 'center';
  [...digits].forEach((d, i) => {
    const x = left + i * (tw + g);
    c.fillStyle = pal.tile;
    fillRounded(c, x, top, tw, th, 0.16 * tw);
    c.fillStyle = shine;
    fillRounded(c, x, top, tw, th, 0.16 * tw);
    c.fillStyle = i < pad ? 'rgba(255, 248, 232, 0.32)' : '#fff8e8';
    c.fillText(d, x + tw / 2, top + th / 2 + 0.04 * th);
  });

  const y = 0.84 * H;
  if (!week) {
    c.fillStyle = pal.soft;
    fitFont(c, 'today', 0.13 * H, 0.9 * W, 600);
    c.fillText('today', W / 2, y);
  } else {
    const d = data.visits - week.n;
    const text = d === 0
      ? `same as last ${week.day}`
      : `${Math.abs(d)} ${d > 0 ? 'more' : 'fewer'} than last ${week.day}`;
    const colour = d > 0 ? pal.teal : d < 0 ? pal.red : pal.soft;
    const s = fitFont(c, text, 0.12 * H, 0.8 * W, 700);
    const arrow = d === 0 ? 0 : 0.95 * s;
    const start = (W - (arrow + c.measureText(text).width)) / 2;
    if (d !== 0) drawArrow(c, start + 0.35 * s, y, 0.32 * s, d > 0, colour);
    c.fillStyle = colour;
    c.textAlign = 'left';
    c.fillText(text, start + arrow, y + 1);
  }
  board.tex.needsUpdate = true;
};

export const drawAskedBoard: BoardDraw = (board, data) => {
  const rows = data.asked.slice(0, 3);
  if (!changed(board, rows.map((r) => `${r.words}\u0001${r.n}\u0001${r.none ? 1 : 0}`).join('\u0002'))) return;
  const { c, W, H, pal } = clearBoard(board);
  const m = 0.06 * W;
  const r = 0.24 * H;

  drawMagnifier(c, m + 0.035 * H, 0.105 * H, 0.032 * H, pal.teal);
  c.fillStyle = pal.ink;
  c.textAlign = 'left';
  fitFont(c, 'Most asked today', 0.085 * H, W - 2 * m - 0.12 * H, 800);
  c.fillText('Most asked today', m + 0.11 * H, 0.115 * H);
  c.fillStyle = pal.line;
  c.fillRect(m, 0.2 * H - 1, W - 2 * m, 2);

  if (rows.length === 0) {
    c.fillStyle = pal.soft;
    c.textAlign = 'center';
    fitFont(c, 'No searches yet today', 0.07 * H, W - 2 * m, 600);
    c.fillText('No searches yet today', W / 2, 0.48 * H);
    c.fillStyle = pal.line;
    for (let i = 0; i < 3; i++) {
      fillRounded(c, m + 0.12 * W, 0.62 * H + i * 0.1 * H, (W - 2 * m) * (0.7 - 0.14 * i), 0.035 * H, 0.018 * H);
    }
    board.tex.needsUpdate = true;
    return;
  }

  rows.forEach((row, i) => {
    const y = 0.33 * H + i * r;
    const radius = 0.26 * r;
    const lift = row.none ? 0.12 * r : 0;
    c.fillStyle = row.none ? pal.red : pal.teal;
    c.beginPath();
    c.arc(m + radius, y, radius, 0, 2 * Math.PI);
    c.fill();
    c.fillStyle = '#ffffff';
    c.textAlign = 'center';
    useFont(c, 1.2 * radius, 800);
    c.fillText(String(i + 1), m + radius, y + 1);

    const count = `${row.n}×`;
    useFont(c, 0.27 * r, 700);
    const countWidth = c.measureText(count).width;
    c.fillStyle = pal.soft;
    c.textAlign = 'right';
    c.fillText(count, W - m, y - lift);

    const x = m + 2 * radius + 0.035 * W;
    useFont(c, 0.36 * r, 700);
    c.fillStyle = row.none ? pal.red : pal.ink;
    c.textAlign = 'left';
    c.fillText(ellipsize(c, row.words, W - m - x - countWidth - 0.04 * W), x, y - lift);

    if (row.none) {
      useFont(c, 0.2 * r, 700);
      const pill = c.measureText('no results').width + 0.24 * r;
      c.fillStyle = 'rgba(210, 96, 74, 0.14)';
      fillRounded(c, x, y + 0.12 * r, pill, 0.3 * r, 0.08 * r);
      c.fillStyle = pal.red;
      c.fillText('no results', x + 0.12 * r, y + 0.275 * r);
    }
    if (i < rows.length - 1) {
      c.fillStyle = pal.line;
      c.fillRect(x, y + 0.5 * r - 0.75, W - m - x, 1.5);
    }
  });
  board.tex.needsUpdate = true;
};

interface RecordColumn {
  label: string;
  value: number | null;
  caption: string;
  fresh: boolean;
}

function recordColumns(data: LiveStatsData): RecordColumn[] {
  const { day, hour, once } = data.best;
  return [
    { label: 'Best day', value: day?.[1] ?? null, caption: day ? formatDayLabel(day[0]) : 'visitors in a day', fresh: data.fresh.day },
    {
      label: 'Best hour',
      value: hour?.[2] ?? null,
      caption: hour ? `${formatHourRange(hour[1])}, ${formatDayLabel(hour[0]).slice(4)}` : 'visitors in an hour',
      fresh: data.fresh.hour,
    },
    { label: 'At once', value: once?.[1] ?? null, caption: once ? formatDayLabel(once[0]) : 'shoppers in the shop', fresh: data.fresh.once },
  ];
}

export const drawRecordsBoard: BoardDraw = (board, data) => {
  const cols = recordColumns(data);
  if (!changed(board, cols.map((k) => `${k.value ?? ''}\u0001${k.caption}\u0001${k.fresh ? 1 : 0}`).join('\u0002'))) return;
  const { c, W, H, pal } = clearBoard(board);

  drawStar(c, 0.38 * W, 0.13 * H, 0.05 * H, pal.gold);
  c.fillStyle = pal.ink;
  c.textAlign = 'left';
  useFont(c, 0.1 * H, 800);
  c.fillText('Records', 0.415 * W, 0.135 * H);

  const cw = W / 3;
  c.fillStyle = pal.line;
  for (const edge of [cw, 2 * cw]) {
    for (let y = 0.3 * H; y < 0.92 * H; y += 10) c.fillRect(edge - 1, y, 2, 5);
  }
  cols.forEach((col, i) => {
    const mid = i * cw + cw / 2;
    c.textAlign = 'center';
    c.fillStyle = pal.soft;
    useFont(c, 0.075 * H, 700);
    c.fillText(col.label, mid, 0.33 * H);
    const value = col.value === null ? '–' : String(col.value);
    c.fillStyle = col.value === null ? pal.line : pal.ink;
    fitFont(c, value, 0.27 * H, 0.8 * cw, 800);
    c.fillText(value, mid, 0.56 * H);
    c.fillStyle = pal.soft;
    fitFont(c, col.caption, 0.064 * H, 0.88 * cw, 600);
    c.fillText(col.caption, mid, 0.8 * H);
    if (col.fresh) {
      useFont(c, 0.06 * H, 800);
      const x = mid + 0.06 * W;
      const w = c.measureText('New').width + 0.06 * H;
      c.fillStyle = pal.gold;
      fillRounded(c, x, 0.41 * H - 0.045 * H, w, 0.09 * H, 0.045 * H);
      c.fillStyle = '#ffffff';
      c.textAlign = 'left';
      c.fillText('New', x + 0.03 * H, 0.41 * H + 1);
    }
  });
  board.tex.needsUpdate = true;
};
