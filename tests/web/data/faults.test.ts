import { afterEach, describe, expect, it } from 'vitest';
import { classifyErrorText, keychainFaultOf, parseToolError, readFreeResets } from '../../../web/data/faults';
import { ShellFault, inShell, invokeShell } from '../../../web/data/shell';
import { installSeams } from '../../../web/data/seams';
import { fakeBridge } from './support/fake-bridge';

let restore: (() => void) | null = null;
afterEach(() => {
  restore?.();
  restore = null;
});

async function faultFor(rejection: unknown): Promise<ShellFault> {
  const bridge = fakeBridge({ orvane_status: () => Promise.reject(rejection) });
  restore = installSeams({ bridge: () => bridge });
  try {
    await invokeShell('orvane_status');
  } catch (e) {
    restore();
    restore = null;
    return e as ShellFault;
  }
  throw new Error('did not fail');
}

describe('invokeShell', () => {
  it('fails at once outside the shell', async () => {
    restore = installSeams({ bridge: () => null });
    expect(inShell()).toBe(false);
    await expect(invokeShell('orvane_status')).rejects.toMatchObject({
      fault: 'unavailable',
      message: 'not running in the desktop app',
    });
  });

  it('passes the answer and the arguments on', async () => {
    const bridge = fakeBridge({ orvane_call: (args) => Promise.resolve({ echo: args }) });
    restore = installSeams({ bridge: () => bridge });
    expect(inShell()).toBe(true);
    await expect(invokeShell('orvane_call', { tool: 'x' })).resolves.toEqual({ echo: { tool: 'x' } });
  });

  it.each([
    ['busy: Orvane asked the app to slow down', 'busy'],
    [' offline :x', 'offline'],
    ['Offline: no network', 'failed'],
    ['timeout', 'timeout'],
    ['invalid args `tool` for command `orvane_call`: missing', 'failed'],
    ['', 'failed'],
  ])('reads %j as %s', async (text, fault) => {
    const f = await faultFor(text);
    expect(f).toBeInstanceOf(ShellFault);
    expect(f.fault).toBe(fault);
    expect(f.message).toBe(text);
  });

  it('takes an error object by its message and anything else by its text', async () => {
    expect(await faultFor(new Error('declined: no'))).toMatchObject({ fault: 'declined', message: 'declined: no' });
    expect(await faultFor(42)).toMatchObject({ fault: 'failed', message: '42' });
  });
});

const BURST20 = 'Too many Orvane requests in a short time. Wait 20 seconds and try again.';

describe('classifyErrorText', () => {
  it.each([
    [BURST20, { why: 'burst', wait: 20 }],
    ['Too many Orvane requests in a short time. Wait soon seconds', { why: 'failed' }],
    ['Orvane has used all of this month', { why: 'quota' }],
    ["This store's Orvane plan does not include MCP access.", { why: 'no-mcp' }],
    ["This store's Orvane plan is not active", { why: 'plan-inactive' }],
    ["This is not included in this store's current Orvane plan", { why: 'not-in-plan' }],
    ['This connection is not allowed to do that', { why: 'level' }],
    ['Orvane is not available right now', { why: 'unavailable' }],
    ['Orvane is busy reading for this store', { why: 'busy', wait: 10 }],
    ['The connection to Orvane is no longer valid', { why: 'disconnected' }],
    ['The store x is no longer on this connection.', { why: 'store-gone' }],
    ['orvane has used all', { why: 'failed' }],
    ['', { why: 'failed' }],
  ])('%j', (text, want) => {
    expect(classifyErrorText(text)).toEqual(want);
  });
});

const err = (reason: unknown, retry?: unknown) => ({
  'orvane/error': retry === undefined ? { reason } : { reason, retry_after_secs: retry },
});

describe('parseToolError', () => {
  it.each([
    ['no meta falls back to the text', 'Orvane has used all', null, { why: 'quota' }],
    ['unknown reason falls back', 'x', err('weird'), { why: 'failed' }],
    ['reason not a text falls back', 'Orvane has used all', err(7), { why: 'quota' }],
    ['burst with its own wait', BURST20, err('burst', 7), { why: 'burst', wait: 7 }],
    ['burst under 1 s takes the text', BURST20, err('burst', 0.5), { why: 'burst', wait: 20 }],
    ['burst under 1 s without text wait', 'slow', err('burst', 0.5), { why: 'burst', wait: 60 }],
    ['busy takes the wait of a burst text', BURST20, err('busy'), { why: 'busy', wait: 20 }],
    ['busy without wait', 'x', err('busy'), { why: 'busy', wait: 10 }],
    ['plan_limit yields to no-mcp', "This store's Orvane plan does not include MCP access", err('plan_limit'), { why: 'no-mcp' }],
    ['plan_limit', 'x', err('plan_limit'), { why: 'not-in-plan' }],
    ['store-gone beats any reason', 'a is no longer on this connection', err('token'), { why: 'store-gone' }],
    ['token', 'x', err('token'), { why: 'disconnected' }],
    ['blocked', 'x', err('blocked'), { why: 'plan-inactive' }],
    ['forbidden drops a text wait', 'Orvane is busy reading for this store', err('forbidden'), { why: 'level' }],
    ['monthly_limit', 'x', err('monthly_limit'), { why: 'quota' }],
    ['empty text', '', null, { why: 'failed' }],
  ])('%s', (_name, text, meta, want) => {
    expect(parseToolError(text, meta as never)).toEqual(want);
  });
});

describe('keychainFaultOf', () => {
  it.each([
    ['failed: keychain: locked', 'keychain-refused'],
    ['failed: keychain: not answering', 'keychain-silent'],
    ['failed: keychain: the credential store refused the entry', 'keychain-refused'],
    ['failed: Orvane answered 500', null],
    ['unavailable: Orvane is not available right now', null],
    ['offline: Orvane could not be reached', null],
    ['keychain: locked', null],
    ['', null],
  ])('%j is %j', (text, want) => {
    expect(keychainFaultOf(text)).toBe(want);
  });
});

describe('readFreeResets', () => {
  it.each([
    ['Orvane has used all. 500 extra requests can be added in the app.', 0],
    ['Orvane has used all; the store has 2 free limit resets left.', 2],
    ['Orvane has used all; the store has 1 free limit reset left.', 1],
    ['extra requests can be added in 3 days, or the store has 4 free limit resets', 4],
    ['Orvane has used all.', undefined],
  ])('%j', (text, want) => {
    expect(readFreeResets(text)).toBe(want);
  });
});
