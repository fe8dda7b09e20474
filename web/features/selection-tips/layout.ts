// Where the open panels leave room: the feed folds away beside a busy sheet
// in a narrow window, and the stage shifts to stay centred in the free space.
export const FEED_ROOM = 320;
export const SHEET_ROOM = 360;
export const MAX_SHIFT = 110;
export const NARROW_WINDOW = 1080;

export interface LayoutState {
  /** The profile, the shop sheet or the jobs drawer is open. */
  busy: boolean;
  storesOpen: boolean;
  /** How far the open stores drawer reaches from the window's left edge, px. */
  storesReach: number;
  onStreet: boolean;
  feedOpen: boolean;
  windowWidth: number;
}

export interface Layout {
  collapsed: boolean;
  /** The stage's shift in px, within ±MAX_SHIFT. */
  shift: number;
  /** The room the street leaves on its left for the stores drawer, px (0: none). */
  streetLeft: number;
}

/** The gap kept between the drawer and the street's framing. */
export const STREET_GAP = 8;

export function layoutOf(s: LayoutState): Layout {
  const collapsed = !s.feedOpen || (s.windowWidth < NARROW_WINDOW && s.busy);
  const left = s.storesOpen ? SHEET_ROOM : collapsed || s.onStreet ? 0 : FEED_ROOM;
  const raw = s.onStreet ? 0 : (left - (s.busy ? SHEET_ROOM : 0)) * 0.3;
  const shift = Math.min(MAX_SHIFT, Math.max(-MAX_SHIFT, raw));
  const streetLeft = s.onStreet && s.storesOpen ? s.storesReach + STREET_GAP : 0;
  return { collapsed, shift: shift === 0 ? 0 : shift, streetLeft };
}
