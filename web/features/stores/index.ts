// The stores drawer and the street as a feature of the main window: the
// drawer's hooks, the store's name in the top bar, the counts kept for the
// street, stepping out and back, switching and disconnecting stores.
import { DisposableStore, toDisposable, type Disposable } from '../../base/lifecycle';
import { cachedBrandColour, deriveBrandColour } from '../../data/brand-colour';
import { saveStreetCount } from '../../data/street-counts';
import { brandPalette } from '../../toolkit/brand';
import type { ClosablePanel } from '../../ui/open-panels';
import { openStoresDrawer, type StoresDrawer } from '../../ui/stores-drawer';
import { setText } from '../../ui/text';
import { MAIN_WINDOW, type Feature, type FeatureContext } from '../contract';
import { disconnectNotice } from './disconnect';
import { storeColour, streetSwitch } from './street-switch';

/** How often the open drawer is drawn again (the counts' ages). */
export const DRAWER_REFRESH_MS = 30_000;

/** What the main window's panels need of the drawer. */
export type StoresPanel = ClosablePanel;

export interface StoresPart extends Disposable {
  drawer: StoresDrawer | null;
  /** The drawer for the main window's Escape (null without the drawer). */
  panel: StoresPanel | null;
  setStoresOpen(open: boolean): void;
  confirmDisconnect(handle: string): void;
  /** The start-up step that makes the drawer and wires `#store`, the store's name and the street's way back. */
  wirePanels(): void;
}

export function installStores(context: FeatureContext<'stores'>, doc: Document = document): StoresPart {
  const own = new DisposableStore();
  const { page, account, settings, scene } = context;
  const reload = () => context.mainWindow?.reload?.();
  // the active store's count is kept whenever the shop's number of shoppers changes
  own.add(page.onDidCountShoppers.listen((handle, visitors) => saveStreetCount(handle, visitors)));

  const part: StoresPart = {
    drawer: null,
    panel: null,
    setStoresOpen,
    confirmDisconnect,
    wirePanels,
    dispose: () => own.dispose(),
  };
  const refreshDrawer = () => part.drawer?.refresh();
  const street = streetSwitch(context, {
    closeDrawer: () => setStoresOpen(false),
    refreshDrawer,
    addStore: () => page.onDidAskToAddStore.fire(),
    reload,
  });
  own.add(street);
  own.add(page.onDidPickStreetStore.listen((handle) => street.pick(handle)));
  own.add(context.requests.serve('redrawStreet', () => {
    if (scene.street) street.fill();
  }));

  function setStoresOpen(open: boolean): void {
    const drawer = part.drawer;
    if (!drawer || drawer.open() === open) return;
    // the drawer takes the left side: the selection and the other sheets give way
    if (open) context.panels.makeRoom('stores');
    drawer.setOpen(open);
  }

  function confirmDisconnect(handle: string): void {
    const notice = disconnectNotice(account, handle, reload);
    if (notice) context.notices?.show(notice);
  }

  function wirePanels(): void {
    const element = doc.getElementById('stores');
    if (!element || part.drawer) return;
    const button = doc.getElementById('store');
    const drawer = openStoresDrawer(element, {
      stores: () => account.stores(),
      active: () => context.store?.handle ?? null,
      seen: (s) => street.seen(s.handle),
      colour: (s) => {
        const c = storeColour(s);
        return c ? brandPalette(c, settings.get().look)?.base : undefined;
      },
      village: () => settings.get().look === 'village',
      onStreet: () => scene.street,
      pick: (handle) => street.pick(handle),
      remove: (handle) => confirmDisconnect(handle),
      add: () => {
        setStoresOpen(false);
        page.onDidAskToAddStore.fire();
      },
      street: (on) => {
        setStoresOpen(false);
        street.set(on);
      },
      toggled: (open) => {
        button?.setAttribute('aria-expanded', String(open));
        doc.body.classList.toggle('has-stores', open);
        context.requests.layOutWindow();
      },
    });
    part.drawer = drawer;
    part.panel = {
      isOpen: () => drawer.open(),
      close: () => setStoresOpen(false),
      // the street is framed in the room the open drawer leaves on its right
      reach: () => element.offsetLeft + element.offsetWidth,
    };
    // the main window's panels close the drawer when another takes its place, and Escape in its turn
    own.add(context.panels.join('stores', part.panel));
    own.add(drawer);
    own.add(toDisposable(() => {
      part.drawer = null;
      part.panel = null;
      doc.body.classList.remove('has-stores', 'on-street');
    }));

    const onButton = () => {
      context.panels.close('floorMenu');
      setStoresOpen(!drawer.open());
    };
    button?.addEventListener('click', onButton);
    own.defer(() => button?.removeEventListener('click', onButton));
    const back = doc.getElementById('street-back');
    const onBack = () => street.set(false);
    back?.addEventListener('click', onBack);
    own.defer(() => back?.removeEventListener('click', onBack));

    const showName = () => {
      const name = doc.getElementById('store-name');
      const shown = account.active()?.name ?? '';
      setText(name, shown);
      // the full name, for when a long one ends in an ellipsis
      if (shown !== '') button?.setAttribute('data-tip', shown);
      else button?.removeAttribute('data-tip');
      drawer.refresh();
    };
    showName();
    own.add(page.onDidChangeStore.listen(showName));
    // this store's count changed: the drawer shows it at once, else on its own clock
    own.add(page.onDidCountShoppers.listen(() => drawer.refresh()));
    own.add(context.schedule.every(DRAWER_REFRESH_MS, () => drawer.refresh()));
    // stores without a colour get one from their logo, once
    for (const s of account.stores()) {
      if (s.color || cachedBrandColour(s.logo) !== undefined) continue;
      void deriveBrandColour(s.logo).then(() => {
        if (part.drawer === drawer) drawer.refresh();
      });
    }
  }
  return part;
}

export const storesFeature: Feature<'stores'> = {
  name: 'stores',
  windows: MAIN_WINDOW,
  install: (context) => installStores(context),
};
