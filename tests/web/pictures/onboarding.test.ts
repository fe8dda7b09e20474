// The onboarding video and its poster as the page build leaves them: what
// ffprobe reads of the video (an MP4 with one H.264 track of 1280 × 720 and
// 18.0 s, no sound), its index ahead of the media data so playback can start
// before the whole file is in, and the maker's copy of the kept files. That it
// plays in the app's own window is checked end to end (welcome_video_e2e.sh).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it, vi } from 'vitest';
import { pageDir } from '../support/built-page';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const video = join(pageDir, 'onboarding', 'preview.mp4');

// the maker hashes all its sources, which takes a while on a busy machine
vi.setConfig({ testTimeout: 30_000 });

interface Probe {
  format: { format_name: string; duration: string };
  streams: { codec_type: string; codec_name: string; width?: number; height?: number; nb_frames?: string; duration: string }[];
}

const probe = (): Probe =>
  JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-show_format', '-show_streams', '-of', 'json', video]).toString()) as Probe;

/** The names of the file's top-level boxes, in order. */
function topBoxes(data: Buffer): string[] {
  const names: string[] = [];
  let i = 0;
  while (i + 8 <= data.length) {
    let size = data.readUInt32BE(i);
    if (size === 1) size = Number(data.readBigUInt64BE(i + 8));
    if (size === 0) size = data.length - i;
    names.push(data.toString('latin1', i + 4, i + 8));
    if (size < 8) break;
    i += size;
  }
  return names;
}

describe('the onboarding video', () => {
  it('is an MP4 with one H.264 track of 1280 × 720 lasting 18.0 s, and no sound', () => {
    const p = probe();
    expect(p.format.format_name).toContain('mp4');
    expect(p.streams.map((s) => [s.codec_type, s.codec_name, s.width, s.height])).toEqual([['video', 'h264', 1280, 720]]);
    expect(Number(p.streams[0].duration)).toBeCloseTo(18.0, 2);
    expect(Number(p.streams[0].nb_frames)).toBe(540);
  });

  it('has its index ahead of the media data', () => {
    const boxes = topBoxes(readFileSync(video));
    expect(boxes[0]).toBe('ftyp');
    expect(boxes).toContain('mdat');
    expect(boxes.indexOf('moov')).toBeGreaterThan(-1);
    expect(boxes.indexOf('moov')).toBeLessThan(boxes.indexOf('mdat'));
  });
});

describe('the onboarding maker', () => {
  it('copies the kept video and poster into the page build', () => {
    const out = mkdtempSync(join(tmpdir(), 'pf-onboarding-'));
    try {
      const said = execFileSync(join(root, 'art', 'onboarding', 'make-onboarding'), { cwd: root, env: { ...process.env, PF_ART_OUT: out } }).toString();
      for (const name of ['preview.mp4', 'poster.jpg']) {
        expect(readFileSync(join(out, 'onboarding', name)).equals(readFileSync(join(root, 'art', 'onboarding', name))), name).toBe(true);
      }
      // the only thing it may say is that the kept files are older than their sources
      expect(said.trim() === '' || said.includes('stale')).toBe(true);
    } finally {
      rmSync(out, { recursive: true, force: true });
    }
  });
});
