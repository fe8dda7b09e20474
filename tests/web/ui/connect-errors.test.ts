// @vitest-environment happy-dom
// Every reason a connect can fail has its wording in both modes, and the
// failed step offers what each reason allows.
import { describe, expect, it } from 'vitest';
import type { ConnectError } from '../../../web/data/types';
import { ADD_ERRORS, CONNECT_ERRORS, failureWording, stepActions, type WelcomeMode } from '../../../web/ui';

const REASONS: ConnectError[] = [
  'declined', 'not-open', 'timeout', 'not-installed', 'not-found', 'offline', 'already', 'unavailable', 'plan',
  'keychain-refused', 'keychain-silent',
];

function failedStep(error: ConnectError, mode: WelcomeMode, canStartOver = true) {
  const box = document.createElement('div');
  box.innerHTML = stepActions({ step: 'failed', address: null, error }, { mode, typing: false, typed: '', picked: null, canStartOver }).source;
  return {
    title: box.querySelector('h2')?.textContent,
    text: box.querySelector('p')?.textContent,
    buttons: Array.from(box.querySelectorAll('button'), (b) => b.getAttribute('data-act')),
  };
}

describe('the failure wordings', () => {
  it('cover every reason the accounts report, once', () => {
    expect(Object.keys(CONNECT_ERRORS).sort()).toEqual([...REASONS].sort());
    expect(Object.keys(ADD_ERRORS).sort()).toEqual(['declined', 'keychain-refused', 'keychain-silent', 'plan', 'unavailable']);
    const titles = REASONS.map((r) => CONNECT_ERRORS[r].title);
    expect(new Set(titles).size).toBe(REASONS.length);
    expect(CONNECT_ERRORS['not-found'].text).toBe('Check the address and try again. Use your myshopify.com address or your Shopify admin address.');
  });

  it.each(REASONS.flatMap((r) => (['first', 'add'] as const).map((m) => [r, m] as const)))('%s in %s mode', (reason, mode) => {
    const shown = failedStep(reason, mode);
    const own = mode === 'add' ? ADD_ERRORS[reason] : undefined;
    expect({ title: shown.title, text: shown.text }).toEqual(own ?? { title: CONNECT_ERRORS[reason].title, text: CONNECT_ERRORS[reason].text });
    const want = ['retry'];
    if (reason === 'timeout' || reason === 'not-installed') want.push('install');
    if (mode === 'first' && (reason === 'unavailable' || reason === 'plan')) want.push('start-over');
    expect(shown.buttons).toEqual(want);
  });

  it('gives a reason it does not know the wording of Orvane not answering', () => {
    expect(failureWording('gremlins', 'first')).toEqual(CONNECT_ERRORS.unavailable);
    expect(failureWording('toString', 'add')).toMatchObject(ADD_ERRORS.unavailable!);
  });

  it.each(['keychain-refused', 'keychain-silent'] as const)('%s tells of the password store, never of Orvane', (reason) => {
    for (const mode of ['first', 'add'] as const) {
      const { title, text } = failureWording(reason, mode);
      expect(`${title} ${text}`).toMatch(/password store/);
      expect(`${title} ${text}`).not.toMatch(/Orvane/);
      expect(text).toMatch(/unlock|running/i);
    }
  });

  it('offers no start-over to an account that cannot start over', () => {
    expect(failedStep('plan', 'first', false).buttons).toEqual(['retry']);
  });
});
