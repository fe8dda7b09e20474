// The main window's side panels bundled for a headless page: the real feed,
// profile, jobs drawer, stores drawer, shop sheet and layout over a scene of
// phases only, with one shopper in the shop. window.pf holds the openers a
// test cannot reach by a click.
import { bundlePageScript } from '../../ui/support/page-bundle';

export const panelsScript = (): Promise<string> =>
  bundlePageScript(`
    import { fillIcons } from './web/ui';
    import { visitorFor } from './web/data/feed';
    import { MemoryAccount } from './web/data/memory-account';
    import { seams } from './web/data/seams';
    import { settingsStore } from './web/data/settings';
    import { makePageEvents } from './web/features/page-events';
    import { makePageRequests } from './web/features/page-requests';
    import { installFeed } from './web/features/feed';
    import { installJobs } from './web/features/jobs';
    import { installProfile } from './web/features/profile';
    import { installSelectionTips } from './web/features/selection-tips';
    import { installShop } from './web/features/shop';
    import { installStores } from './web/features/stores';
    import { wireKeyboard } from './web/main/keyboard';
    import { makeFloorPlan } from './web/floor/occupancy';
    import { stationPlan } from './web/floor/plan';
    import { makeScenePhases } from './web/scene/phases';
    import { OpenPanels } from './web/ui/open-panels';

    fillIcons();
    const page = makePageEvents();
    const requests = makePageRequests();
    const phases = makeScenePhases();
    const plan = makeFloorPlan({ look: 'soft-clay', stations: stationPlan('soft-clay') });
    const scene = { phases, people: new Map(), selected: null, following: null, alone: false, street: false, level: 0, plan };
    // the selection feature's part, as far as the panels see it
    phases.select.add((agent) => {
      scene.selected = agent;
      page.onDidSelect.fire(agent);
    });
    // a free piece, one to buy, one too dear, one only earned, and a building work that can be undone
    phases.catalogue.add(() => [
      { id: 'plant', name: 'Plant', group: 'Character and comfort' },
      { id: 'lantern', name: 'Lantern', group: 'Character and comfort' },
      { id: 'cat', name: 'Shop cat', group: 'Character and comfort' },
      { id: 'balloons', name: 'Record balloons', group: 'Records and milestones' },
      { id: 'tiles-wide', name: 'Wider floor', group: 'Building', building: true, note: 'Two more metres', remove: { label: 'Take out', ask: 'Take out a strip?', note: 'What stands there moves in.' } },
    ]);
    phases.thumbnail.add(() => '');
    const finding = { id: 'no_results:linen', kind: 'no_results', subject: 'linen', count: 5, icon: 'no_results', title: '5 shoppers searched “linen” and found nothing' };
    const assistant = {
      jobs: () => [{ finding, done: false }], findings: () => [finding], today: () => ({ visitors: 12, carts: 1, orders: 0 }),
      fixed() {}, unfix() {}, dismiss() {}, clearDone() {}, subscribe: () => () => {},
    };
    const account = new MemoryAccount(true);
    const panels = new OpenPanels();
    const context = {
      window: 'main', page, requests, scene, settings: settingsStore, account, store: account.active(), schedule: seams().schedule,
      watching: null, smallWindow: null, notices: null, stamps: null, panels,
      mainWindow: { assistant, stationCounts: new Map(), seasons: null, reload() {} },
    };
    installFeed(context);
    installProfile(context);
    installJobs(context, assistant);
    const stores = installStores(context);
    installShop(context);
    installSelectionTips(context);
    stores.wirePanels();
    requests.layOutWindow();
    wireKeyboard({ doc: document, panels, blocked: () => false, settingsOpen: () => false, openSettings() {} });
    // the shop has an upper floor, so the floor button shows
    document.getElementById('floor-wrap').hidden = false;
    // one shopper in the shop, with its row in the feed
    const v = { ...visitorFor('v-ada', null), name: 'Ada Lovelace' };
    const enter = { t: Date.now(), visitor: v, activity: 'enter' };
    const agent = { visitor: v, history: [enter], leaving: false, bubble: null };
    scene.people.set(v.id, agent);
    page.onDidShowActivity.fire(enter, agent);
    window.pf = {
      selectShopper: () => phases.select.run(agent),
      callingAssistant: () => page.onDidClickCallingAssistant.fire(),
      seeHowToFix: () => requests.openJob(finding.id),
      closeAll: () => {
        while (panels.closeFirst()) {}
      },
    };`);
