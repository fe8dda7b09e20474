// The end-to-end driver page: runs one scenario with the real page data
// modules against the real shell and reports every step as a self-test note
// ("e2e: ..." in the lifecycle log). The scenario is the self-test pair's
// second member (PEVEX_SELFTEST_TYPE), its phase the first (_LOOK).
import {
  ActivityFeed, DemoFeed, MemoryAccount, OrvaneAccount, askNotifyPermission, audioContext, failureText, invokeShell,
  pickAccount, previewSound, sendDesktopNotification,
} from '../../../web/data';
import type { ActivityEvent, Visitor } from '../../../web/data';

type Bridge = { window?: { label?: string } };

const sleep = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));

// Notes are printable ASCII of at most 500 bytes; anything else is replaced.
function printable(text: string): string {
  return text.replace(/[^\x20-\x7e]/g, '?').slice(0, 480);
}

async function note(text: string): Promise<void> {
  try {
    await invokeShell('selftest_note', { text: printable(`e2e: ${text}`) });
  } catch {
    // not in self-test mode: nobody listens
  }
}

async function until(what: string, done: () => boolean, ms: number): Promise<boolean> {
  const end = Date.now() + ms;
  while (!done()) {
    if (Date.now() > end) {
      await note(`timed out waiting for ${what}`);
      return false;
    }
    await sleep(100);
  }
  return true;
}

function handles(account: OrvaneAccount): string {
  return account
    .stores()
    .map((s) => s.handle)
    .sort()
    .join(',');
}

function stateText(account: OrvaneAccount): string {
  const s = account.state();
  switch (s.step) {
    case 'connected':
      return `connected ${s.store.handle}`;
    case 'failed':
      return `failed ${s.error}`;
    default:
      return s.step;
  }
}

async function signIn(account: OrvaneAccount): Promise<boolean> {
  await account.connect();
  await note(`connect ${stateText(account)} stores=${handles(account)}`);
  return account.state().step === 'connected';
}

async function addStore(account: OrvaneAccount): Promise<void> {
  const before = new Set(account.stores().map((s) => s.handle));
  await account.connect(null);
  await note(`add ${stateText(account)}`);
  await until('the added store', () => account.state().step !== 'waiting', 30_000);
  const fresh = account.stores().filter((s) => !before.has(s.handle)).map((s) => s.handle);
  await note(`added ${stateText(account)} new=${fresh.join(',')} stores=${handles(account)}`);
}

async function signInScenario(phase: string | null): Promise<void> {
  const account = new OrvaneAccount();
  await account.ready;
  const status = await invokeShell('orvane_status').catch((e) => `refused ${failureText(e)}`);
  await note(`status ${JSON.stringify(status)} stores=${handles(account)}`);
  if (phase !== 'again' && !(await signIn(account))) return;
  await addStore(account);
}

// The system's password store refusing or not answering: a stored store
// stays known, each status asks the store afresh, and the sign-in names the
// password store, not Orvane.
async function keychainScenario(): Promise<void> {
  new OrvaneAccount(true).apply({ store: 'spring-garden' });
  const account = new OrvaneAccount();
  await account.ready;
  await note(`keychain start stores=${handles(account)}`);
  for (const round of [1, 2]) {
    const status = await invokeShell('orvane_status').catch((e) => `refused ${failureText(e)}`);
    await note(`keychain status ${round} ${JSON.stringify(status)}`);
  }
  await account.connect();
  await note(`keychain connect ${stateText(account)} stores=${handles(account)}`);
}

function visitorText(v: Visitor): string {
  const city = v.location ? v.location.city || '-' : '-';
  return `visitor ${v.id} returning=${v.returning} signedIn=${v.signedIn} device=${v.device} city=${city.replace(/ /g, '_')} look=${v.look.skin}`;
}

async function reportEvents(poll: number, events: ActivityEvent[], seen: Set<string>): Promise<void> {
  await note(`feed poll ${poll} events=${events.length}`);
  for (const e of events) {
    await note(`ev ${poll} ${e.t} ${e.activity} ${e.visitor.id}`);
    if (!seen.has(e.visitor.id)) {
      seen.add(e.visitor.id);
      await note(visitorText(e.visitor));
    }
  }
}

async function feedScenario(): Promise<void> {
  const account = new OrvaneAccount();
  await account.ready;
  if (account.stores().length === 0 && !(await signIn(account))) return;
  const store = account.active();
  if (!store) {
    await note('feed no store');
    return;
  }
  const feed = new ActivityFeed(account, store.handle);
  const seen = new Set<string>();
  for (let poll = 1; poll <= 2; poll++) {
    try {
      await reportEvents(poll, await feed.poll(), seen);
    } catch (e) {
      await note(`feed poll ${poll} failed ${failureText(e)}`);
      return;
    }
    await note(`feed cursor ${feed.cursor ?? 'none'}`);
  }
  await note('feed done');
}

function answerText(a: { ok: boolean; why?: string; wait?: number }): string {
  return a.ok ? 'ok' : `why=${a.why ?? '-'} wait=${a.wait ?? '-'}`;
}

// The service's refusals, set up on the stand-in before the app started,
// met by the page's own account: what it answers and what it does about them.
async function faultsScenario(): Promise<void> {
  const account = new OrvaneAccount();
  await account.ready;
  if (account.stores().length === 0 && !(await signIn(account))) return;
  const own = account.first() ?? '';
  await note(`faults stores=${handles(account)} base=${account.orvaneBase(own) ?? 'none'}`);

  const gone = await account.call('pine-row', 'get_daily_summary', {});
  await note(`faults gone ${answerText(gone)} stores=${handles(account)}`);

  const burst = await account.call(own, 'get_live_signals', { signals: ['active_sessions'], window_minutes: 5 });
  const started = Date.now();
  const after = await account.call(own, 'get_live_signals', { signals: ['active_sessions'], window_minutes: 5 });
  await note(`faults burst ${answerText(burst)} then ${answerText(after)} held=${Date.now() - started}`);

  const dropped = await account.profile('oak-lane', 'v-1');
  await note(`faults profile-store ${answerText(dropped)} stores=${handles(account)}`);
  const old = await account.profile(own, 'v-2');
  await note(`faults profile-recent ${answerText(old)}`);
}

// The self-test's own store: the memory account, the demo feed on a clock of
// its own, a previewed sound and one desktop notification.
async function demoScenario(): Promise<void> {
  const account = pickAccount();
  const kind = account instanceof MemoryAccount ? `memory${account.memory ? ' in-memory' : ''}` : 'desktop';
  const store = account.active();
  await note(`demo account ${kind} store=${store?.handle ?? 'none'} credits=${account.balance().allowance - account.balance().used}`);
  if (!store) return;
  const feed = new DemoFeed(store.handle);
  feed.busy = 24;
  const start = Date.UTC(2025, 9, 1, 9);
  const events: ActivityEvent[] = [];
  for (let t = start; t <= start + 120_000; t += 5_000) events.push(...feed.poll(t));
  const activities = new Set(events.map((e) => e.activity));
  const visitors = new Set(events.map((e) => e.visitor.id));
  const ordered = events.every((e, i) => i === 0 || events[i - 1].t <= e.t);
  await note(`demo feed events=${events.length} visitors=${visitors.size} kinds=${activities.size} ordered=${ordered}`);
  try {
    previewSound('bell');
    await note(`demo sound ok context=${audioContext()?.state ?? 'none'}`);
  } catch (e) {
    await note(`demo sound failed ${failureText(e)}`);
  }
  const allowed = await askNotifyPermission();
  await note(`demo notify allowed=${allowed}`);
  if (allowed) sendDesktopNotification('New order', `$192.98 · ${store.name}`);
  await note('demo done');
}

// Many large calls in a row, as a busy page might send them: each one just
// under the shell's limit, some one at a time, some four at once, some after
// a pause long enough for the engine to let go of its script context between
// them. Every one must be answered; one over the limit is refused.
const LARGE = 3 * 1024 * 1024;
const LARGE_CALLS = 200;

async function largeCall(i: number): Promise<string> {
  const big = String.fromCharCode(97 + (i % 26)).repeat(LARGE);
  const ask =
    i % 3 === 0
      ? invokeShell('orvane_profile', { store: 'nowhere', visitor: big })
      : i % 3 === 1
        ? invokeShell('orvane_connect_cancel', { pad: big })
        : invokeShell('update_status', { pad: [big] });
  return ask.then(
    () => 'answered',
    (e) => `refused ${failureText(e)}`,
  );
}

async function largeScenario(): Promise<void> {
  let answered = 0;
  let refused = 0;
  const count = (outcome: string) => (outcome === 'answered' ? answered++ : refused++);
  let quarterNoted = false;
  for (let i = 0, step = 0; i < LARGE_CALLS; step++) {
    if (step % 7 === 6) await sleep(1_500);
    const together = step % 5 === 4 ? Math.min(4, LARGE_CALLS - i) : 1;
    const outcomes = await Promise.all(Array.from({ length: together }, (_, k) => largeCall(i + k)));
    outcomes.forEach(count);
    i += together;
    if (!quarterNoted && i >= LARGE_CALLS / 4) {
      quarterNoted = true;
      await note(`large quarter answered=${answered} refused=${refused}`);
      await sleep(2_000);
    }
  }
  await note(`large all answered=${answered} refused=${refused}`);
  const over = await invokeShell('update_status', { pad: 'x'.repeat(5 * 1024 * 1024) }).then(
    () => 'answered',
    (e) => `refused ${failureText(e)}`,
  );
  await note(`large over ${over}`);
  await sleep(2_000);
  await note('large done');
}

interface Status {
  state?: string;
  version?: string;
}

async function updateScenario(): Promise<void> {
  let last = '';
  let refused = 0;
  for (let i = 0; i < 600; i++) {
    const st = (await invokeShell('update_status').catch(() => ({}))) as Status;
    const text = JSON.stringify(st);
    if (text !== last) {
      last = text;
      await note(`update status ${text}`);
    }
    if (st.state === 'download-failed' || st.state === 'failed') {
      // Nothing was accepted, so nothing may be installed.
      try {
        await invokeShell('restart_app');
        await note('update restart answered');
      } catch (e) {
        refused++;
        await note(`update restart refused ${refused}: ${failureText(e)}`);
      }
      await sleep(300);
      const r = await invokeShell('check_update').catch((e) => `refused ${failureText(e)}`);
      await note(`update check ${JSON.stringify(r)}`);
      continue;
    }
    if (st.state === 'ready') {
      await note(`update ready ${st.version ?? ''}`);
      try {
        await invokeShell('restart_app');
        await note('update restart answered');
      } catch (e) {
        await note(`update restart failed: ${failureText(e)}`);
      }
      return;
    }
    if (st.state === 'current' || st.state === 'off') {
      await note(`update ${st.state}`);
      return;
    }
    await sleep(200);
  }
  await note('update gave up');
}

async function main(): Promise<void> {
  const bridge = (globalThis as { __PENNYFOLD__?: Bridge }).__PENNYFOLD__;
  await note(`loaded ${bridge?.window?.label ?? 'no-label'}`);
  if (bridge?.window?.label !== 'main') return;
  const pair = await invokeShell('selftest_shop').catch(() => null);
  const [phase, scenario] = Array.isArray(pair) ? (pair as (string | null)[]) : [null, null];
  await note(`driver ${scenario ?? 'none'} ${phase ?? 'none'}`);
  try {
    if (scenario === 'sign-in') await signInScenario(phase);
    else if (scenario === 'keychain') await keychainScenario();
    else if (scenario === 'feed') await feedScenario();
    else if (scenario === 'update') await updateScenario();
    else if (scenario === 'faults') await faultsScenario();
    else if (scenario === 'demo') await demoScenario();
    else if (scenario === 'large') await largeScenario();
  } catch (e) {
    await note(`scenario failed: ${failureText(e)}`);
  }
  await note(`driver done ${scenario ?? 'none'}`);
}

void main();
