// The arrange bar, the floor menu and the shop sheet of the main window:
// arrange mode switched and its buttons wired to the scene, the floors
// offered once there is an upper floor, and the sheet's hooks answered by the
// scene, the stamps wallet and the owned pieces. Adding a decoration flies
// its picture from the sheet into the shop.
import { DisposableStore, type Disposable } from '../../base/lifecycle';
import { dayKeyInZone } from '../../data/season-calendar';
import { seasonalNote } from '../../data/season-texts';
import { seams } from '../../data/seams';
import { hasUpstairs } from '../../floor/layout';
import type { ThingInfo } from '../../scene/arrange-mode';
import {
  arrange, build_, canBuild, carryPicked, catalogue, isArranging, removePicked, resetLayout, select, setLevel, thumbnail,
  turnPicked, unbuild_, unlock,
} from '../../scene/scene-operations';
import { openShopSheet, type ShopSheetControl } from '../../ui/shop-sheet';
import { MAIN_WINDOW, type Feature, type FeatureContext } from '../contract';
import { sheetRows } from './catalogue-rows';
import { showArrangeBar } from './arrange-bar';
import { flyAccessory } from './fly';

export function installShop(context: FeatureContext<'shop'>, doc: Document = document): Disposable {
  const { page, requests, scene } = context;
  const own = new DisposableStore();
  const $ = (id: string) => doc.getElementById(id);
  const on = (el: EventTarget | null, type: string, fn: (e: Event) => void) => {
    if (!el) return;
    el.addEventListener(type, fn);
    own.defer(() => el.removeEventListener(type, fn));
  };
  const owned = context.mainWindow?.ownedPieces ?? null;
  const progress = context.mainWindow?.seasons ?? null;
  const wallet = context.stamps;

  // arrange mode
  const setArranging = (want: boolean) => {
    arrange(scene, want);
    const now = isArranging(scene);
    requests.setWorldState({ arranging: now });
    $('arrange')?.setAttribute('aria-pressed', String(now));
    const bar = $('arrange-bar');
    if (bar) bar.hidden = !now;
    if (want) select(scene, null);
    else requests.hideThingTip();
  };
  on($('arrange'), 'click', () => setArranging(!isArranging(scene)));
  on($('arrange-done'), 'click', () => setArranging(false));
  on($('arrange-reset'), 'click', () => resetLayout(scene));
  on($('arrange-carry'), 'click', () => carryPicked(scene));
  on($('arrange-turn'), 'click', () => turnPicked(scene));
  on($('arrange-remove'), 'click', () => void removePicked(scene));
  const hideTipOutside = (e: Event) => {
    if (!isArranging(scene)) return;
    const stage = $('stage');
    if (!stage || !(e.target instanceof Node) || !stage.contains(e.target)) requests.hideThingTip();
  };
  on(doc, 'pointerover', hideTipOutside);
  on(doc.documentElement, 'pointerleave', () => {
    if (isArranging(scene)) requests.hideThingTip();
  });
  own.add(page.onDidPickThing.listen((info) => showArrangeBar(doc, info as ThingInfo | null)));
  showArrangeBar(doc, null);

  // the floors
  const menu = $('floor-menu');
  const floorButton = $('floor');
  const menuOpen = () => !!menu && !menu.hidden;
  const showMenu = (open: boolean) => {
    if (menu) menu.hidden = !open;
    floorButton?.setAttribute('aria-expanded', String(open));
  };
  const refreshFloorMenu = () => {
    const up = hasUpstairs(scene.plan);
    const wrap = $('floor-wrap');
    if (wrap) wrap.hidden = !up;
    const carry = $('arrange-carry-wrap');
    if (carry) carry.hidden = !up;
    const name = $('floor-name');
    if (name) name.textContent = scene.level === 1 ? 'Upstairs' : 'Shop floor';
    for (const item of menu?.querySelectorAll<HTMLElement>('[data-level]') ?? []) {
      item.setAttribute('aria-checked', String(Number(item.dataset.level) === scene.level));
    }
  };
  on(floorButton, 'pointerdown', (e) => e.stopPropagation());
  on(floorButton, 'click', () => showMenu(!menuOpen()));
  on(menu, 'click', (e) => {
    const item = (e.target as HTMLElement | null)?.closest<HTMLElement>('[data-level]');
    if (!item) return;
    setLevel(scene, Number(item.dataset.level) === 1 ? 1 : 0);
    showMenu(false);
  });
  on(doc, 'pointerdown', (e) => {
    if (menuOpen() && !(e.target instanceof Node && $('floor-wrap')?.contains(e.target))) showMenu(false);
  });
  own.add(page.onDidChangeLevel.listen(() => refreshFloorMenu()));
  refreshFloorMenu();

  // the shop sheet
  const sheetEl = $('accessories');
  let sheet: ShopSheetControl | null = null;
  const rows = () => sheetRows(catalogue(scene), (id) => owned?.has(id) ?? false, progress);
  if (sheetEl) {
    sheet = openShopSheet(sheetEl, {
      catalogue: rows,
      thumbnail: (id) => thumbnail(scene, id),
      note: (group) => group === 'Seasonal'
        ? seasonalNote(progress, (id) => owned?.has(id) ?? false, dayKeyInZone(context.store?.timeZone ?? null))
        : '',
      stamps: () => wallet?.balance() ?? 0,
      spend: (price) => wallet?.spend(price) ?? false,
      howToEarn: () => requests.openSettings('set-stamps'),
      unlock: (id) => {
        owned?.add(id);
        unlock(scene, id);
      },
      add: (id) => {
        unlock(scene, id);
        if (!isArranging(scene)) setArranging(true);
        own.add(flyAccessory(doc, scene, id, context.schedule, seams().reducedMotion()));
      },
      build: (id) => build_(scene, id),
      unbuild: (id) => unbuild_(scene, id),
      canBuild: (id) => canBuild(scene, id),
      toggled: (open) => {
        $('open-shop')?.setAttribute('aria-pressed', String(open));
        doc.body.classList.toggle('has-accessories', open);
        requests.layOutWindow();
      },
    }, context.schedule);
    own.add(sheet);
  }
  const opened = sheet;
  const panels = context.panels;
  on($('open-shop'), 'click', () => {
    if (!opened) return;
    // the sheet takes the side the drawers use: they give way, and so does the selection
    if (!opened.open) panels.makeRoom('shopSheet');
    opened.setOpen(!opened.open);
  });
  own.add(requests.serve('refreshShopSheet', () => opened?.refresh()));
  const stopCredits = context.watching?.subscribe(() => opened?.refresh());
  if (stopCredits) own.defer(stopCredits);
  // the main window's panels close the floor menu and the sheet when another takes their place, and Escape in its turn
  own.add(panels.join('floorMenu', { isOpen: () => menuOpen(), close: () => showMenu(false) }));
  if (opened) own.add(panels.join('shopSheet', { isOpen: () => opened.open, close: () => opened.setOpen(false) }));
  return own;
}

export const shopFeature: Feature<'shop'> = {
  name: 'shop',
  windows: MAIN_WINDOW,
  install: (context) => installShop(context),
};
