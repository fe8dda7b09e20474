#!/usr/bin/python3
"""The feed's states and the three tips in WebKitGTK, the engine of the app's
windows, which measures text its own way: on a page folder made by the test
(index.html with the tips script inlined, the stylesheet and the font). Saves
a snapshot and prints one JSON object with what the page measured. Run under
a display (xvfb-run).

usage: tips.py PAGE_DIR SHOT_DIR
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
from webkit_pages import folder_server, run_pages  # noqa: E402  (requires the GTK and WebKit versions first)

PAGE, SHOTS = sys.argv[1], sys.argv[2]

MEASURE = r'''
  await document.fonts.ready;
  const shown = (sel) => { const el = document.querySelector(sel); return !!el && el.getClientRects().length > 0; };
  const over = (el) => el.dispatchEvent(new PointerEvent('pointerover', { bubbles: true, composed: true }));
  const settle = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const answer = { emptyShown: shown('.feed-empty') };
  pfFeed.setFilter('order');
  pfAdd('add_to_cart');
  await settle();
  answer.noneShown = shown('.feed-none') && !shown('.feed-empty');
  pfFeed.setFilter('all');
  pfAdd('enter');
  await settle();
  over(document.querySelector('#feed-list .row .row-1'));
  answer.shortTip = document.querySelector('.tip-float').classList.contains('on');
  pfAdd('product_view', { product: 'the Extra Long Hand-Thrown Stoneware Serving Bowl in Speckled Oat' });
  await settle();
  const row1 = document.querySelector('#feed-list .row .row-1');
  over(row1);
  const tip = document.querySelector('.tip-float');
  answer.longTip = tip.classList.contains('on');
  answer.longTipGap = Math.round(tip.getBoundingClientRect().top - row1.getBoundingClientRect().bottom);
  document.querySelector('.feed-scroll').dispatchEvent(new Event('scroll'));
  answer.hiddenOnScroll = !tip.classList.contains('on');

  const probe = document.createElement('button');
  probe.textContent = 'X';
  probe.setAttribute('data-tip', 'A fairly long tooltip text that needs room');
  probe.setAttribute('style', 'position:fixed;z-index:50;top:300px;left:2px;width:24px;height:24px');
  document.body.appendChild(probe);
  over(probe);
  const after = getComputedStyle(probe, '::after');
  const r = probe.getBoundingClientRect();
  answer.tipLeft = r.left + r.width / 2 - parseFloat(after.width) / 2 + parseFloat(probe.style.getPropertyValue('--tip-x'));
  answer.tipContent = after.content;

  const thing = (x, y) => { pfThing.show({ name: 'Oak table', note: '' }, { x, y }); const b = document.querySelector('.thing-tip').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; };
  answer.thingRight = thing(innerWidth - 10, 300);
  answer.thingBottom = thing(300, innerHeight - 10);
  answer.view = [innerWidth, innerHeight];
  return JSON.stringify(answer);
'''


def main():
    pages = [{'name': 'tips', 'uri': 'pftest://app/index.html', 'width': 1100, 'height': 720, 'js': MEASURE,
              'shot': os.path.join(SHOTS, 'feed-tips-webkit.png')}]
    print(json.dumps(run_pages(folder_server(PAGE), pages)))


if __name__ == '__main__':
    main()
