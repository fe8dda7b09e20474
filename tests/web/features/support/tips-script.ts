// The feed and the three tips, bundled as the page build does, on the real
// skeleton: window.pfFeed is the feed's control object, window.pfAdd adds a
// row of a new visitor (its entrance finished), window.pfThing is a thing tip; the tips are installed
// as at start.
import { bundlePageScript } from '../../ui/support/page-bundle';

export async function tipsScript(): Promise<string> {
  return bundlePageScript(`
        import { fillIcons } from './web/ui';
        import { openFeed } from './web/features/feed/feed';
        import { floatTips } from './web/features/tips/float-tips';
        import { placeTips } from './web/features/tips/place-tips';
        import { thingTip } from './web/features/tips/thing-tip';
        fillIcons();
        placeTips({ doc: document });
        floatTips({ doc: document, mini: document.body.classList.contains('mini') });
        const feed = openFeed(document.getElementById('feed'), { pick() {}, toggle() {}, filter() {} },
          { now: () => Date.now(), reducedMotion: () => true });
        feed.setFilter('all');
        let n = 0;
        window.pfFeed = feed;
        window.pfAdd = (activity, fields = {}) => {
          n += 1;
          feed.add({ t: Date.now(), activity, visitor: { id: 'v' + n, name: fields.name ?? 'Ada', referrer: null, signedIn: false }, ...fields });
          // a new row grows in from no height: measure it at its end
          for (const row of document.querySelectorAll('#feed-list .row.new')) row.getAnimations().forEach((a) => a.finish());
        };
        window.pfThing = thingTip(document, () => document.getElementById('arrange-bar'));`);
}
