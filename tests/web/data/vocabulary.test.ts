import { describe, expect, it } from 'vitest';
import {
  ACTIVITIES, ACTIVITY_NAMES, DEFAULT_STATIONS, LOOK_IDS, NOTIFY_KINDS, SOUND_NAMES, SPEED_STEPS,
  SPEED_TEXTS, STORE_TYPES, activityInfo, formatEvery,
} from '../../../web/data/vocabulary';

describe('activity vocabulary', () => {
  it('has 38 activities in order with six notify flags', () => {
    expect(ACTIVITY_NAMES).toHaveLength(38);
    expect(Object.keys(ACTIVITIES)).toEqual(ACTIVITY_NAMES);
    expect(ACTIVITY_NAMES[0]).toBe('enter');
    expect(ACTIVITY_NAMES[37]).toBe('leave');
    const flagged = ACTIVITY_NAMES.filter((n) => ACTIVITIES[n].notify);
    expect(flagged).toEqual(['enter', 'no_results', 'rage_click', 'not_found', 'add_to_cart', 'order']);
    expect(ACTIVITY_NAMES.filter((n) => ACTIVITIES[n].sound)).toHaveLength(9);
  });

  it('keeps notify kinds apart from the notify flags', () => {
    expect(ACTIVITIES.leave.sound).toBe('bye');
    expect(ACTIVITIES.leave.notify).toBeUndefined();
    expect(NOTIFY_KINDS).toContain('leave');
    expect(ACTIVITIES.rage_click.notify).toBe(true);
    expect(NOTIFY_KINDS).not.toContain('rage_click');
    for (const k of NOTIFY_KINDS) expect(activityInfo(k)).toBeDefined();
    for (const n of ACTIVITY_NAMES) {
      const s = ACTIVITIES[n].sound;
      if (s) expect(SOUND_NAMES).toContain(s);
    }
  });

  it('has the short lists in their orders', () => {
    expect(SPEED_STEPS).toEqual([3600, 1800, 1200, 600, 300, 60, 30, 10, 5, 1]);
    expect(SPEED_TEXTS).toHaveLength(10);
    expect(LOOK_IDS).toEqual(['soft-clay', 'village']);
    expect(STORE_TYPES).toHaveLength(13);
    expect(STORE_TYPES[0]).toBe('fashion');
    expect(STORE_TYPES[12]).toBe('general');
    expect(activityInfo('toString')).toBeUndefined();
    expect(activityInfo('dance')).toBeUndefined();
  });

  it('keeps every row on its first station: the table cannot be rewritten', () => {
    expect(() => {
      (ACTIVITIES.homepage as { station: string }).station = 'feature';
    }).toThrow(TypeError);
    expect(ACTIVITIES.homepage.station).toBe('doormat');
    expect(ACTIVITIES.sold_out.station).toBe('shelves');
    for (const n of ACTIVITY_NAMES) expect(ACTIVITIES[n].station).toBe(DEFAULT_STATIONS[n]);
  });
});

describe('formatEvery', () => {
  it.each([
    [1800, 'every half hour'],
    [5400, 'every 1.5 hours'],
    [7200, 'every 2 hours'],
    [90, 'every 1.5 minutes'],
    [45, 'every 45 seconds'],
    [1, 'every second'],
  ])('%s s reads "%s"', (s, text) => {
    expect(formatEvery(s)).toBe(text);
  });

  it('names the ten speed steps', () => {
    expect(SPEED_STEPS.map(formatEvery)).toEqual([
      'every hour', 'every half hour', 'every 20 minutes', 'every 10 minutes', 'every 5 minutes',
      'every minute', 'every 30 seconds', 'every 10 seconds', 'every 5 seconds', 'every second',
    ]);
  });
});
