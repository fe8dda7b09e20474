// Milestones, stamps and rewards, and the seasons in the shop: the trophies
// of the store's orders, the stamps paid for them and for everything else
// the wallet pays, the pieces some rewards give, the stamps count and toast,
// the start rewards, and the season's pieces set out by the day tick. The
// season state is kept in both windows; the rest runs in the main window.
import { DisposableStore } from '../../base/lifecycle';
import type { FloorPlan } from '../../floor/floor-plan';
import { openMilestones, type Milestones, type Trophy } from '../../data/milestones';
import { seams } from '../../data/seams';
import { REWARD_PIECES, type StampEntry, type StampKind } from '../../data/stamps';
import { counterQueue } from '../../floor/spots';
import { addThing, addedThings, hasUpstairs, removeThing, stationSpec, thingOffset } from '../../floor/layout';
import { isOffFloor, placeThing } from '../../floor/outdoors';
import { STATIONS, type Point } from '../../floor/plan';
import { catalogue, floorTaken, heightOf, poseThing, setTrophies, unlock } from '../../scene/scene-operations';
import type { ShopScene } from '../../scene/shop-scene';
import { stampMark } from '../../ui/icons';
import { BOTH_WINDOWS, type Feature, type FeatureContext, type Installed } from '../contract';
import { PARTNER_PIECES, settlePartnerPieces, type PartnerPorts } from './partner-pieces';
import { seasonKeeper } from './season-pieces';
import { stampsDisplay } from './stamps-toast';
import { insertMarkup } from '../../base/markup';

export const DAY_TICK_MS = 1000;

function shopperSpots(plan: FloorPlan): Point[] {
  const out: Point[] = [...counterQueue(plan)];
  for (const station of Object.keys(STATIONS)) {
    try {
      out.push(...(stationSpec(plan, station)?.spots ?? []));
    } catch {
      // a station this shop cannot place is no shopper's spot
    }
  }
  return out;
}

function partnerPorts(scene: FeatureContext<'rewards'>['scene']): PartnerPorts {
  return {
    floor: () => ({ w: scene.plan.w, d: scene.plan.d, upstairs: hasUpstairs(scene.plan) }),
    added: () => addedThings(scene.plan),
    taken: () => floorTaken(scene),
    heightOf: (thing) => heightOf(scene, thing),
    spots: () => shopperSpots(scene.plan),
    isOffFloor: (x, z) => isOffFloor(scene.plan, x, z),
    move(thing, from, to) {
      const o = thingOffset(scene.plan, thing);
      placeThing(scene.plan, thing, 'floor', from.x - o.dx, from.z - o.dz, to.x, to.z);
      poseThing(scene, thing);
    },
  };
}

export function installRewards(context: FeatureContext<'rewards'>): Installed {
  const { page, scene, store } = context;
  const own = new DisposableStore();
  const main = context.window === 'main';
  const wallet = main && store ? context.stamps : null;
  const owned = context.mainWindow?.ownedPieces ?? null;
  const progress = main ? context.mainWindow?.seasons ?? null : null;
  const doc = document;

  const refreshShop = () => context.requests.refreshShopSheet();
  const grantPiece = (id: string | undefined) => {
    if (!id || !owned || owned.has(id)) return;
    owned.add(id);
    unlock(scene, id);
    refreshShop();
  };
  const refreshFixPlaques = () => {
    if (!wallet) return;
    const fixes = wallet.recent().filter((e) => e.kind === 'fix_worked').map((e) => ({ title: e.detail || 'A fix', t: e.t }));
    context.requests.setWorldState({ fixes });
  };
  // Every earned entry, whoever paid it, brings its reward piece: the jobs
  // drawer and the daily summary pay through the wallet itself.
  const rewardOf = (entry: StampEntry) => {
    grantPiece(REWARD_PIECES[entry.kind]);
    if (entry.kind === 'fix_worked') refreshFixPlaques();
  };
  const earnStamps = (kind: StampKind, key: string, detail?: string): number => wallet?.earn(kind, key, detail) ?? 0;
  const pieceName = (id: string) => catalogue(scene).find((r) => r.id === id)?.name ?? id;

  // pieces set out since the last build, settled by the next one before its first frame
  const unsettled = new Set<string>();
  const seasons = seasonKeeper({
    zone: () => store?.timeZone ?? null,
    seasonsOn: () => context.settings.get().seasons,
    progress,
    wallet,
    owned: (id) => owned?.has(id) ?? false,
    earnStamps,
    grantPiece,
    pieceName,
    added: () => addedThings(scene.plan),
    addThing: (id) => void addThing(scene.plan, id),
    removeThing: (id) => removeThing(scene.plan, id),
    rebuild: () => scene.build(scene.look),
    settle: (pieces) => {
      for (const piece of pieces) unsettled.add(piece);
    },
    refreshShop,
    isHidden: () => seams().isHidden(),
  });
  const seasonState = () => void seasons.updateSeasonState();
  if (!main) return Object.assign(own, { seasonState });

  own.add(page.onDidChangeSettings.listen((_s, changed) => {
    if (changed.has('seasons')) seasons.placeSeasonPieces();
  }));
  // the pieces just set out are settled by the build that shows them, before its first frame
  own.add(scene.phases.settleThings.add(() => {
    const pieces = [...unsettled];
    unsettled.clear();
    if (pieces.length > 0) settlePartnerPieces(partnerPorts(scene), pieces);
  }));
  // a new look's models have other sizes: every partner piece is settled again, in place
  own.add(page.onDidBuildLook.listen(() => {
    const inShop = addedThings(scene.plan).map((a) => a.id).filter((id) => PARTNER_PIECES.some((p) => p.includes(id)));
    settlePartnerPieces(partnerPorts(scene), [...new Set(inShop)]);
  }));

  let milestones: Milestones | null = null;
  const earnTrophies = (list: readonly Trophy[]) => {
    for (const t of list) earnStamps('trophy', t.id, t.id === 'record_day' ? 'Record day' : t.label);
  };
  if (store && wallet) {
    milestones = openMilestones(store.handle, (earned) => {
      setTrophies(scene as ShopScene, earned);
      earnTrophies(earned);
    });
  }
  const ms = milestones;
  const milestonesStep = () => {
    if (ms) setTrophies(scene as ShopScene, ms.earned());
  };
  own.add(page.onDidReportTotals.listen((totals) => ms?.fromOrvane(totals)));
  own.add(page.onDidNoteOrder.listen(() => {
    if (ms) {
      const r = ms.order();
      earnStamps('first_order', r.day);
      if (r.record) earnStamps('record_day', r.day);
    }
    progress?.noteOrder();
    seasons.updateSeasonState();
  }));

  // the stamps badge, its count and the toast
  const display = own.add(stampsDisplay(doc, context.schedule, () => wallet?.balance() ?? 0));
  const badge = doc.getElementById('stamps');
  if (badge) {
    badge.hidden = !wallet;
    if (wallet && !badge.querySelector('.stamp-mark, svg')) insertMarkup(badge, 'afterbegin', stampMark());
    const open = () => context.requests.openSettings('set-stamps');
    badge.addEventListener('click', open);
    own.defer(() => badge.removeEventListener('click', open));
  }
  if (wallet) {
    display.refreshCount();
    own.defer(wallet.subscribe((entry) => {
      display.refreshCount();
      if (entry) {
        display.showToast(entry);
        rewardOf(entry);
      }
      refreshShop();
    }));
  }

  // the last step of the main window's start, with a wallet and a store: the rewards due at start
  const startRewards = () => {
    if (!wallet || !store) return;
    earnStamps('first_store', 'first', store.name);
    for (const kind of Object.keys(REWARD_PIECES) as StampKind[]) if (wallet.hasEarned(kind)) grantPiece(REWARD_PIECES[kind]);
    seasons.onDayTick();
    earnTrophies(ms?.earned() ?? []);
    grantPiece('anniversary-tree');
    if (ms?.earned().some((t) => t.id === 'record_day')) grantPiece('balloons');
    if (wallet.recent().some((e) => e.kind === 'fix_worked')) grantPiece('fix-plaques');
    refreshFixPlaques();
    own.add(context.schedule.every(DAY_TICK_MS, () => seasons.onDayTick()));
  };
  return Object.assign(own, { seasonState, milestones: milestonesStep, startRewards });
}

export const rewardsFeature: Feature<'rewards'> = {
  name: 'rewards',
  windows: BOTH_WINDOWS,
  install: installRewards,
};
