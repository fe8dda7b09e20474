// What the connect screens say about each way a connect can fail. Adding a
// store has its own wording for three reasons, so that the user knows the
// stores already connected are untouched.
import { SHOPIFY_STORE_DOMAIN } from '../../data/handles';
import type { ConnectError } from '../../data/types';

export interface FailureWording {
  title: string;
  text: string;
  /** The reason also offers the Orvane app's App Store page. */
  install: boolean;
}

export type WelcomeMode = 'first' | 'add';

export const CONNECT_ERRORS: Readonly<Record<ConnectError, FailureWording>> = Object.freeze({
  declined: {
    title: 'The connection was not approved',
    text: 'Nothing was connected. You can try again whenever you like.',
    install: false,
  },
  'not-open': {
    title: 'Not available for that store yet',
    text:
      'Pennyfold cannot connect to that store yet: its Orvane plan does not include MCP, or Orvane has not opened MCP for it. ' +
      'Check the store’s Orvane settings, or try another store.',
    install: false,
  },
  timeout: {
    title: 'We did not hear back',
    text:
      'The connection was not approved in time. It may have been declined in Shopify, Orvane may not be open for MCP on that ' +
      'store yet, or the store may not have Orvane installed. Try again, and keep the browser tab open until it says your ' +
      'store is connected.',
    install: true,
  },
  'not-installed': {
    title: 'This store does not have Orvane yet',
    text: 'Pennyfold shows what Orvane sees in your store. Install Orvane from the Shopify App Store, turn on its tracking, then connect again.',
    install: true,
  },
  'not-found': {
    title: 'We could not find that store',
    text: `Check the address and try again. Use your ${SHOPIFY_STORE_DOMAIN} address or your Shopify admin address.`,
    install: false,
  },
  offline: {
    title: 'No connection',
    text: 'The app could not reach Orvane. Check your internet connection and try again.',
    install: false,
  },
  already: {
    title: 'That store is already connected',
    text: 'You can switch to it from the store list at the top left.',
    install: false,
  },
  unavailable: {
    title: 'Orvane did not answer',
    text: 'Orvane did not finish the connection. Try again in a minute. If it keeps happening, disconnect and start again.',
    install: false,
  },
  'keychain-refused': {
    title: 'Your password store stayed locked',
    text:
      'Pennyfold keeps its connection in your system’s password store (the keyring), and the keyring was not unlocked, ' +
      'so nothing was kept. Connect again and unlock the keyring with your login password when your system asks.',
    install: false,
  },
  'keychain-silent': {
    title: 'Your password store did not answer',
    text:
      'Pennyfold keeps its connection in your system’s password store (the keyring), and the keyring did not answer. ' +
      'Check that it is running and unlocked (for example in Passwords and Keys), then connect again.',
    install: false,
  },
  plan: {
    title: 'Your Orvane plan does not include this',
    text:
      'The store’s Orvane plan does not include MCP, is not active, or has no requests left this month. Change it in your ' +
      'store’s Orvane settings, then try again, or disconnect and start again with another store.',
    install: false,
  },
});

export const ADD_ERRORS: Readonly<Partial<Record<ConnectError, Pick<FailureWording, 'title' | 'text'>>>> = Object.freeze({
  declined: {
    title: 'The store was not added',
    text: 'Nothing changed, and your other stores stay connected. You can try again whenever you like.',
  },
  unavailable: {
    title: 'Orvane did not answer',
    text: 'The store was not added, and your other stores stay connected. Try again in a minute.',
  },
  'keychain-refused': {
    title: 'Your password store stayed locked',
    text:
      'The store was not added, and your other stores stay connected. Unlock your system’s keyring with your login ' +
      'password when it asks, then try again.',
  },
  'keychain-silent': {
    title: 'Your password store did not answer',
    text:
      'The store was not added, and your other stores stay connected. Check that your system’s keyring is running and ' +
      'unlocked (for example in Passwords and Keys), then try again.',
  },
  plan: {
    title: 'That store’s Orvane plan does not include this',
    text:
      'Its Orvane plan does not include MCP, is not active, or has no requests left this month. Change it in that store’s ' +
      'Orvane settings, then try again. Your other stores stay connected.',
  },
});

const has = (table: object, key: string) => Object.prototype.hasOwnProperty.call(table, key);

/** The wording of a failure in a mode; a reason without one reads as Orvane not answering. */
export function failureWording(reason: string, mode: WelcomeMode): FailureWording {
  const known = (has(CONNECT_ERRORS, reason) ? reason : 'unavailable') as ConnectError;
  const base = CONNECT_ERRORS[known];
  const added = mode === 'add' && has(ADD_ERRORS, known) ? ADD_ERRORS[known] : undefined;
  return added ? { ...base, ...added } : base;
}
