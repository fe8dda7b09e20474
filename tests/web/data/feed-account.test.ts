// The feed over the real account and a fake shell: what goes over the bridge
// and how the service's tool results come back as events.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OrvaneAccount } from '../../../web/data/account';
import { ActivityFeed, PollError } from '../../../web/data/feed';
import { harness, ok, recordOf, toolError, usage, type Harness } from './support/harness';
import firstPage from './fixtures/feed-first-page.json';

let h: Harness;
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(Date.UTC(2025, 2, 1, 10, 5));
});
afterEach(() => {
  h?.restore();
  vi.useRealTimers();
});

/** An account whose start-up status check (refused here) is out of the way. */
async function started(): Promise<OrvaneAccount> {
  const a = new OrvaneAccount(false);
  await a.ready;
  h.bridge.calls.length = 0;
  return a;
}

describe('the feed through the account', () => {
  it('sends the tool call, keeps the credits and gives events', async () => {
    h = harness({ orvane_call: () => ok(firstPage, usage({ limit: 1000, used: 3 })) }, recordOf(['shop']));
    const account = await started();
    const feed = new ActivityFeed(account, 'shop');
    const out = await feed.poll(Date.now());
    expect(h.bridge.calls).toEqual([
      { cmd: 'orvane_call', args: { store: 'shop', tool: 'get_visitor_activity', args: { since_minutes: 5, limit: 500 } } },
    ]);
    expect(out.map((e) => e.activity)).toEqual(['enter', 'add_to_cart', 'collection', 'enter']);
    expect(account.balance()).toMatchObject({ allowance: 1000, used: 3 });
  });

  it('retries a refused cursor and raises other first-page errors', async () => {
    const answers = [toolError('The cursor has expired.'), ok({ events: [], cursor: 'fresh' }), toolError('Orvane has used all of it')];
    h = harness({ orvane_call: () => answers.shift() }, recordOf(['shop']));
    const account = await started();
    const feed = new ActivityFeed(account, 'shop');
    feed.cursor = 'stale';
    await expect(feed.poll(Date.now())).resolves.toEqual([]);
    expect(h.bridge.calls.map((c) => (c.args.args as { cursor?: string }).cursor)).toEqual(['stale', undefined]);
    expect(feed.cursor).toBe('fresh');
    const err = await feed.poll(Date.now()).catch((e: unknown) => e);
    expect(err).toBeInstanceOf(PollError);
    expect(err).toMatchObject({ why: 'quota' });
  });
});
