// The page's own welcome screen and icons, bundled as the page build does,
// with window.pfWelcome(mode, step) to open it at one connect step.
import { bundlePageScript } from './page-bundle';

export const WELCOME_STEPS = ['idle', 'typing', 'waiting', 'returned', 'connected', 'general', 'failed', 'keychain'] as const;
export type WelcomeStep = (typeof WELCOME_STEPS)[number];

export async function welcomeScript(): Promise<string> {
  return bundlePageScript(`
        import { fillIcons, openWelcome } from './web/ui';
        import { MemoryAccount } from './web/data/memory-account';
        fillIcons();
        const account = new MemoryAccount(true);
        // the desktop account's start-over, so the failed step can offer it
        account.startOver = () => account.reset();
        const welcome = openWelcome(document.getElementById('welcome'), account, { done: () => {} });
        const store = (more) => ({ handle: 'corner-bakery', name: 'Corner Bakery', domain: 'corner-bakery.myshopify.com',
          logo: null, color: null, timeZone: null, currency: null, tagline: '', ...more });
        const STATES = {
          idle: { step: 'idle' },
          typing: { step: 'idle' },
          waiting: { step: 'waiting', address: null, returned: false },
          returned: { step: 'waiting', address: null, returned: true },
          connected: { step: 'connected', store: store({ type: 'food', typeChosen: true }) },
          general: { step: 'connected', store: store({ type: 'general', typeChosen: false }) },
          failed: { step: 'failed', address: 'corner-bakery', error: 'plan' },
          // the longest wording: the system's password store did not answer
          keychain: { step: 'failed', address: null, error: 'keychain-silent' },
        };
        window.pfWelcome = (mode, step) => {
          document.body.classList.add('main');
          welcome.open(mode);
          if (step === 'typing') document.querySelector('#welcome [data-act="type"]').click();
          account.connecting = STATES[step];
          account.save();
          if (step === 'general') document.querySelectorAll('#welcome .wl-type')[2].click();
        };`);
}
