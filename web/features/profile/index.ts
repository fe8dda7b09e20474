// The visitor profile in the main window as a feature: built at start,
// opened on the selected shopper (whose facts are then asked of the service
// when they are a signed-in customer), kept live as the visit goes on, with
// its follow and show-alone buttons in step with the scene.
import { DisposableStore, toDisposable } from '../../base/lifecycle';
import { OrvaneAccount } from '../../data/account';
import { seams } from '../../data/seams';
import { everySecondShown } from '../../data/timers';
import type { Visitor } from '../../data/types';
import { follow, select, showAlone } from '../../scene/scene-operations';
import type { ShopperAgent } from '../../scene/shopper-agent';
import { MAIN_WINDOW, type Feature, type FeatureContext } from '../contract';
import { visitorFacts } from './facts';
import { openProfile } from './panel';

function press(button: Element | null, on: boolean, tip: string): void {
  if (!button) return;
  button.setAttribute('aria-pressed', on ? 'true' : 'false');
  button.setAttribute('data-tip', tip);
}

export function installProfile(context: FeatureContext<'profile'>, doc: Document = document): DisposableStore {
  const own = new DisposableStore();
  const root = doc.getElementById('profile');
  if (!root) return own;
  const { page, scene, settings, account, store } = context;
  const profile = openProfile(
    root,
    {
      close: () => select(scene, null),
      staffFor: (shopper) => scene.phases.staffNear.ask(shopper as ShopperAgent) ?? 0,
    },
    { now: () => seams().clock.now(), hideDetails: () => settings.get().hideDetails },
  );
  own.add(profile);

  const selected = (): ShopperAgent | null => (profile.open ? scene.selected : null);

  /** The follow and show-alone buttons as the scene stands. */
  function refreshButtons(): void {
    const agent = selected();
    const alone = scene.alone;
    press(doc.getElementById('pf-solo'), alone, alone ? 'Show everyone again' : 'Show only this shopper');
    const on = agent !== null && scene.following === agent;
    press(doc.getElementById('pf-follow'), on, on ? 'Stop following' : 'Follow with the camera');
  }

  function redraw(agent: ShopperAgent): void {
    profile.refresh(agent);
    refreshButtons();
  }

  const desktop = account instanceof OrvaneAccount ? account : null;
  const facts = visitorFacts({
    ask: desktop && store ? (id) => desktop.profile(store.handle, id) : null,
    arrived: (visitor) => {
      const agent = scene.people.get(visitor.id) ?? null;
      if (agent && agent === selected()) redraw(agent);
      context.requests.relabelFeed();
      context.watching?.syncCredits?.();
    },
  });
  own.add(facts);

  // selecting a shopper (in the shop or through a feed row): the sheets give way, the
  // profile shows, then the window's layout and the service's facts
  const panels = context.panels;
  own.add(page.onDidSelect.listen((agent) => {
    if (agent) panels.makeRoom('selection');
    profile.show(agent);
    refreshButtons();
    context.requests.layOutWindow();
    if (agent) facts.fetch(agent.visitor);
  }));
  own.add(page.onDidShowActivity.listen((_event, agent) => {
    profile.update(agent);
    if (agent === selected()) refreshButtons();
  }));
  own.add(everySecondShown(context.schedule, () => profile.tick()));
  own.add(page.onDidChangeSettings.listen((_s, changed) => {
    const agent = selected();
    if (agent && changed.has('hideDetails')) redraw(agent);
  }));
  own.add(page.onDidFollow.listen(() => refreshButtons()));
  own.add(page.onDidSignIn.listen((visitor: Visitor) => {
    context.requests.relabelFeed();
    const agent = selected();
    if (agent && agent.visitor.id === visitor.id) {
      redraw(agent);
      facts.fetch(agent.visitor);
    }
  }));

  const onClick = (e: Event) => {
    const target = e.target instanceof Element ? e.target : null;
    const agent = selected();
    if (!target || !agent) return;
    if (target.closest('#pf-follow')) follow(scene, scene.following === agent ? null : agent);
    else if (target.closest('#pf-solo')) showAlone(scene, !scene.alone);
    else return;
    refreshButtons();
  };
  root.addEventListener('click', onClick);
  own.add(toDisposable(() => root.removeEventListener('click', onClick)));
  // the profile is the selection: a panel taking its place, or Escape last of all, selects nothing
  own.add(panels.join('selection', { isOpen: () => scene.selected != null, close: () => select(scene, null) }));
  return own;
}

export const profileFeature: Feature<'profile'> = {
  name: 'profile',
  windows: MAIN_WINDOW,
  install: (context) => installProfile(context),
};
