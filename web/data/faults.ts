// Fault words of the shell and the page's reading of service tool errors.
import type { FaultCode, JsonObject, WhyCode, WhyWait } from './types';
import { isObject } from './json';

/** Word for word the shell's kFaultWords (src/vault/faults.h); the shell's build checks them. */
const FAULT_WORDS = [
  'not-connected', 'disconnected', 'offline', 'busy', 'unavailable', 'declined',
  'not-open', 'timeout', 'cancelled', 'already', 'waiting', 'not-allowed', 'failed',
] as const;
export const FAULT_CODES: readonly FaultCode[] = Object.freeze([...FAULT_WORDS]);

// The list and the FaultCode type name the same words: a word in one and not
// the other fails the type check.
type SameWords<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;
const faultWordsMatchType: SameWords<(typeof FAULT_WORDS)[number], FaultCode> = true;
void faultWordsMatchType;

export const WHY_CODES: readonly WhyCode[] = Object.freeze([
  'burst', 'busy', 'quota', 'no-mcp', 'plan-inactive', 'not-in-plan', 'level',
  'unavailable', 'disconnected', 'not-connected', 'offline', 'store-gone', 'failed',
] as WhyCode[]);

/** The service's error reasons ("orvane/error" `reason`) to a why. */
export const REASON_TO_WHY: Readonly<Record<string, WhyCode>> = Object.freeze({
  blocked: 'plan-inactive',
  token: 'disconnected',
  forbidden: 'level',
  unavailable: 'unavailable',
  monthly_limit: 'quota',
  burst: 'burst',
  plan_limit: 'not-in-plan',
  busy: 'busy',
  not_found: 'failed',
  invalid: 'failed',
  conflict: 'failed',
  failed: 'failed',
  unknown: 'failed',
});

const BURST_TEXT = /^Too many Orvane requests in a short time\. Wait (\d+) seconds/;

const PREFIX_RULES: [string, WhyCode, number?][] = [
  ['Orvane has used all', 'quota'],
  ["This store's Orvane plan does not include MCP access", 'no-mcp'],
  ["This store's Orvane plan is not active", 'plan-inactive'],
  ["This is not included in this store's current Orvane plan", 'not-in-plan'],
  ['This connection is not allowed to do that', 'level'],
  ['Orvane is not available right now', 'unavailable'],
  ['Orvane is busy reading for this store', 'busy', 10],
  ['The connection to Orvane is no longer valid', 'disconnected'],
];

/** The failure reason told by an error text alone. */
export function classifyErrorText(text: string): WhyWait {
  const t = typeof text === 'string' ? text : '';
  const burst = BURST_TEXT.exec(t);
  if (burst) return { why: 'burst', wait: Number(burst[1]) };
  for (const [prefix, why, wait] of PREFIX_RULES) {
    if (t.startsWith(prefix)) return wait === undefined ? { why } : { why, wait };
  }
  if (t.includes(' is no longer on this connection')) return { why: 'store-gone' };
  return { why: 'failed' };
}

/** The failure reason of a tool result with `isError` set. */
export function parseToolError(text: string, meta: JsonObject | null | undefined): WhyWait {
  const t = classifyErrorText(text);
  const entry = isObject(meta) ? meta['orvane/error'] : undefined;
  const reason = isObject(entry) && typeof entry.reason === 'string' ? entry.reason : null;
  const why = reason !== null && Object.prototype.hasOwnProperty.call(REASON_TO_WHY, reason)
    ? REASON_TO_WHY[reason]
    : null;
  if (why === null || t.why === 'store-gone' || (why === 'not-in-plan' && t.why === 'no-mcp')) return t;
  if (why === 'burst') {
    const retry = isObject(entry) ? entry.retry_after_secs : undefined;
    if (typeof retry === 'number' && Number.isFinite(retry) && retry >= 1) return { why, wait: retry };
    return { why, wait: t.wait !== undefined ? t.wait : 60 };
  }
  if (why === 'busy') return { why, wait: t.wait !== undefined ? t.wait : 10 };
  return { why };
}

/**
 * The system's password store behind a shell fault ("failed: keychain: " and
 * the store's words): it refused (a locked keyring, a dismissed unlock) or did
 * not answer. Null for any other text: those are not the password store's.
 */
export function keychainFaultOf(text: string): 'keychain-refused' | 'keychain-silent' | null {
  const t = typeof text === 'string' ? text : '';
  if (!t.startsWith(KEYCHAIN_FAULT)) return null;
  return t.slice(KEYCHAIN_FAULT.length).trim() === 'not answering' ? 'keychain-silent' : 'keychain-refused';
}

const KEYCHAIN_FAULT = 'failed: keychain: ';

/** The free limit resets an out-of-credits text tells of, or undefined. */
export function readFreeResets(text: string): number | undefined {
  const t = typeof text === 'string' ? text : '';
  if (t.includes('extra requests can be added in') && !t.includes('free limit reset')) return 0;
  const m = /the store has (\d+) free limit reset/.exec(t);
  return m ? Number(m[1]) : undefined;
}
