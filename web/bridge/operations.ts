// The message handler's name and the platform operations the bridge sends (component ":" operation). The
// shell's own names are checked against this table when it is built into the
// shell, so the two sides cannot drift apart.
/** The web view's message handler the bridge posts to. */
export const MESSAGE_HANDLER = 'pennyfold';

export const OPERATIONS = {
  eventListen: 'event:listen',
  eventUnlisten: 'event:unlisten',
  eventEmit: 'event:emit',
  eventEmitTo: 'event:emit_to',
  notificationIsPermissionGranted: 'notification:is_permission_granted',
  notificationRequestPermission: 'notification:request_permission',
  notificationNotify: 'notification:notify',
  windowStartDragging: 'window:start_dragging',
  /** The maximise toggle of a double press on a drag area. */
  windowInternalToggleMaximize: 'window:internal_toggle_maximize',
  /** The general toggle (window.toggleMaximize() from page code). */
  windowToggleMaximize: 'window:toggle_maximize',
} as const;

export type Operation = (typeof OPERATIONS)[keyof typeof OPERATIONS];
