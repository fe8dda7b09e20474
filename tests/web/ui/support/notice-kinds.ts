// The notice kinds shown on the real page in both engines.
export const KINDS = [
  {
    name: 'info',
    notice: {
      kind: 'info', icon: 'info', title: 'Your daily report is ready',
      text: 'Yesterday 128 shoppers came by and 9 of them ordered. Three searches found nothing.',
      actions: [{ label: 'Later' }, { label: 'Open the report', main: true }], hint: 'A new report comes each morning.',
    },
  },
  {
    name: 'warn',
    notice: {
      kind: 'warn', icon: 'alert', title: 'Credits are running low',
      text: 'About 40 credits are left: the shop keeps watching for about 3 hours at this speed.',
      actions: [{ label: 'Not now' }, { label: 'Buy credits', main: true }],
    },
  },
  {
    name: 'stop',
    notice: {
      kind: 'stop', icon: 'dollar', title: 'Watching stopped',
      text: 'Your Orvane credits ran out. Top up to keep the shop live.',
      actions: [{ label: 'Buy credits', main: true }, { label: 'Close' }], hint: 'Credits reset on the 1st.',
    },
  },
];

