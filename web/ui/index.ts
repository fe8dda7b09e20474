// The panels' shared utilities, the notice dialog and the links out.
export * from './icons';
export * from './text';
export * from './faces';
export * from './activity-pictures';
export * from './stores';
export * from './look-icons';
export * from './download';
export * from './notice';
export * from './links';
export * from './connect/errors';
export * from './connect/steps';
export * from './connect/welcome';
