// A gallery of both views and the panel fixtures: each case checks, measured
// in the page, that what it must show is visible, inside the window, not
// covered by its neighbours and not cut off; the screenshots go to
// build/screenshots/ to be looked at by eye as well.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { fillIcons, launch, makeFont, openView, root } from './support/page';
import * as S from './support/scenes';
import { problemsShown, type Want } from './support/shown';
import { shotsDir as out } from '../support/built-page';

vi.setConfig({ testTimeout: 90_000, hookTimeout: 60_000 });


async function mainBase(page: Page) {
  await page.evaluate((parts) => {
    const $ = (id: string) => document.getElementById(id)!;
    $('stage').innerHTML = parts.stage;
    $('feed').innerHTML = parts.feed;
    $('feed').classList.add('has-rows');
    $('feed').dataset.filter = 'all';
    $('store-name').textContent = 'Corner Bakery';
    $('s-visitors').textContent = '4';
    $('s-carts').textContent = '9';
    $('s-orders').textContent = '3';
    $('s-revenue').textContent = '$142';
    $('c-left').textContent = '1,240';
    $('c-meter').style.setProperty('--p', '62%');
    $('c-reset').textContent = 'Resets 1 Jan';
    $('stamps').removeAttribute('hidden');
    $('stamps').insertAdjacentHTML('afterbegin', '<span class="stamp"><img src="/icons/stamp.png" alt=""></span>');
    $('st-left').textContent = '42';
    $('status').dataset.state = 'live';
    $('rate-cost').textContent = '12 credits/h';
    $('rate-hint').textContent = 'Checks every minute · credits last 23 days';
    $('rate').style.setProperty('--f', '.5556');
    $('pause').innerHTML = '<i data-icon="pause" data-size="14"></i>';
    $('sound').innerHTML = '<i data-icon="sound" data-size="19"></i>';
    document.querySelectorAll('.sheet,.welcome,dialog').forEach((e) => e.getAnimations({ subtree: true }).forEach((a) => a.finish()));
  }, { stage: S.fakeStage, feed: S.feed });
}

async function settle(page: Page) {
  await fillIcons(page);
  await page.evaluate(async () => {
    await document.fonts.ready;
    document.getAnimations().forEach((a) => { if (a.effect?.getComputedTiming().iterations !== Infinity) a.finish(); });
  });
}

// The main view's frame: the top bar's three groups side by side, the rail
// below the bar.
const mainFrame: Want = {
  visible: ['#store-name', '#s-visitors', '#s-revenue', '#credits', '#c-left', '#open-settings', '#feed', '#speed', '#rate'],
  apart: [['.brand', '.stats', '.tools'], ['.top', '.rail']],
};
const withFrame = (want: Want): Want => ({
  visible: [...mainFrame.visible, ...want.visible],
  apart: [...(mainFrame.apart ?? []), ...(want.apart ?? [])],
});

async function shoot(page: Page, name: string, want: Want) {
  await settle(page);
  await page.screenshot({ path: join(out, `styles-${name}.png`) });
  expect(await problemsShown(page, want), name).toEqual([]);
}

const openDrawer = (page: Page, id: string, html: string, bodyClass = '') =>
  page.evaluate(([i, h, c]) => {
    const d = document.getElementById(i)!;
    d.innerHTML = h;
    d.classList.add('open');
    d.removeAttribute('inert');
    if (c) document.body.classList.add(c);
  }, [id, html, bodyClass] as const);

describe('gallery', () => {
  let browser: Browser;
  beforeAll(async () => {
    mkdirSync(out, { recursive: true });
    makeFont();
    browser = await launch();
  });
  afterAll(async () => { await browser?.close(); });

  it('main view', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    await mainBase(page);
    await page.evaluate(() => {
      const card = document.getElementById('update-card')!;
      card.removeAttribute('hidden');
      card.dataset.state = 'downloading';
      card.querySelector('.uc-ic')!.innerHTML = '<i data-icon="down" data-size="18"></i>';
      card.querySelector('.uc-close')!.innerHTML = '<i data-icon="x" data-size="16"></i>';
      card.querySelector('.uc-title')!.textContent = 'Updating Pennyfold';
      card.querySelector('.uc-sub')!.textContent = 'Version 1.5.0';
      card.querySelector('.uc-pct')!.textContent = '48%';
      (card.querySelector('.up-bar > i') as HTMLElement).style.width = '48%';
      card.querySelector('.uc-size')!.textContent = '14.2 of 29.6 MB';
      card.querySelector('.uc-left')!.textContent = 'About a minute left';
    });
    await shoot(page, 'main', withFrame({
      visible: ['#update-card', '.uc-title', '.uc-pct', '.uc-size', '.uc-left'],
      apart: [['.rail', '#update-card']],
    }));
  });

  it('main view: floor menu, tip, cards and toast', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    await mainBase(page);
    await page.evaluate(() => {
      const $ = (id: string) => document.getElementById(id)!;
      $('floor-wrap').removeAttribute('hidden');
      $('floor-menu').removeAttribute('hidden');
      $('floor').setAttribute('aria-expanded', 'true');
      $('jobs-badge').removeAttribute('hidden');
      $('jobs-badge').textContent = '2';
      $('open-jobs').classList.add('has-jobs');
      $('station-card').removeAttribute('hidden');
      $('station-card').innerHTML = '<div><b>Bread counter</b><span>12 since you opened the app</span></div>' +
        '<ul><li><i data-icon="a" data-size="22"></i><span>Looked at</span><b>8</b></li>' +
        '<li><i data-icon="a" data-size="22"></i><span>Added to cart</span><b>4</b></li>' +
        '<li class="none"><i data-icon="a" data-size="22"></i><span>Bought</span><b>0</b></li></ul>';
      Object.assign($('station-card').style, { left: '640px', top: '420px' });
      $('hover-tag').removeAttribute('hidden');
      $('hover-tag').innerHTML = '<b>Quiet Owl</b><span>Looking around</span>';
      Object.assign($('hover-tag').style, { left: '760px', top: '330px' });
      $('follow-pill').removeAttribute('hidden');
      $('follow-pill').innerHTML = 'Following <b>Quiet Owl</b> <span>· click the floor or drag to stop</span>';
      $('stamp-toast').removeAttribute('hidden');
      $('stamp-toast').innerHTML = '<span class="stamp"><img src="/icons/stamp.png" alt=""></span><span><b>+5</b><small>First order of the day</small></span>';
    });
    await page.hover('.stat');
    await shoot(page, 'main-floating', withFrame({
      visible: ['#floor', '#floor-menu', '#jobs-badge', '#station-card', '#hover-tag', '#follow-pill', '#stamp-toast'],
      apart: [['#station-card', '#hover-tag'], ['#follow-pill', '#stamp-toast']],
    }));
  });

  it('profile drawer', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main has-profile' });
    await mainBase(page);
    await openDrawer(page, 'profile', S.profile);
    await shoot(page, 'profile', withFrame({
      visible: ['#profile', '#pf-name', '.pf-acts', '.pf-stats', '.timeline'],
      apart: [['#profile', '.rail']],
    }));
  });

  it('shop drawer with the arrange bar, narrow', async () => {
    const page = await openView(browser, { width: 1079, height: 760, body: 'main has-accessories' });
    await mainBase(page);
    await openDrawer(page, 'accessories', S.shopSheet);
    await page.evaluate(() => {
      document.getElementById('arrange-bar')!.removeAttribute('hidden');
      document.getElementById('arrange')!.setAttribute('aria-pressed', 'true');
    });
    await shoot(page, 'shop-arrange-1079', withFrame({
      visible: ['#accessories', '#acc-title', '.acc-grid', '#arrange-bar', '#arrange-name', '#arrange-done', '#arrange-reset'],
      apart: [['#accessories', '#arrange-bar']],
    }));
  });

  it('stores drawer', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main has-stores' });
    await mainBase(page);
    await openDrawer(page, 'stores', S.stores);
    await shoot(page, 'stores', {
      visible: ['#stores', '#stores-title', '.st-list', '.st-add'],
      apart: [['#stores', '.tools']],
    });
  });

  it('jobs drawer', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main has-profile' });
    await mainBase(page);
    await openDrawer(page, 'jobs', S.jobs);
    await page.evaluate(() => document.getElementById('open-jobs')!.setAttribute('aria-pressed', 'true'));
    await shoot(page, 'jobs', withFrame({
      visible: ['#jobs', '#jobs-title', '.jobs-count'],
      apart: [['#jobs', '.rail']],
    }));
  });

  it('notice dialog', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main' });
    await mainBase(page);
    await page.evaluate((h) => { const d = document.getElementById('notice') as HTMLDialogElement; d.innerHTML = h; d.showModal(); }, S.notice);
    await shoot(page, 'notice', { visible: ['#notice', '#notice-title', '#notice-text', '.notice-card .acts'] });
  });

  it('settings dialog, wide and narrow', async () => {
    for (const width of [1280, 740]) {
      const page = await openView(browser, { width, height: 760, body: 'main' });
      await mainBase(page);
      await page.evaluate((h) => { const d = document.getElementById('settings') as HTMLDialogElement; d.innerHTML = h; d.showModal(); }, S.settings);
      await shoot(page, `settings-${width}`, {
        visible: ['#settings', '.set-tabs', '.set-main', '.set-head h3', '.rate-read', '.panel-lead'],
        apart: [['.set-nav', '.set-main']],
      });
    }
  });

  it('welcome screen', async () => {
    const page = await openView(browser, { width: 1280, height: 800, body: 'main welcoming' });
    await mainBase(page);
    await page.evaluate((h) => { const w = document.getElementById('welcome')!; w.innerHTML = h; w.removeAttribute('hidden'); }, S.welcome);
    await shoot(page, 'welcome', { visible: ['#welcome', '.wl-card', '.wl-lead', '.wl-go'] });
  });

  it('main view at 759 px', async () => {
    const page = await openView(browser, { width: 759, height: 640, body: 'main' });
    await mainBase(page);
    await shoot(page, 'main-759', mainFrame);
  });

  it('the page\'s own skeleton, unfilled', async () => {
    for (const [body, width, height] of [['main', 1280, 800], ['mini', 380, 528]] as const) {
      const page = await openView(browser, { width, height, fixture: 'app.html', body });
      await shoot(page, `skeleton-${body}`, body === 'main'
        ? { visible: ['.top', '#credits', '#feed', '#speed'], apart: [['.top', '.rail']] }
        : { visible: ['.mini-head', '.mini-stats', '#open', '#m-credits-box'], apart: [['.shot', '.mini-stats', '.mini-foot']] });
    }
  });

  it('small view', async () => {
    const page = await openView(browser, { width: 380, height: 528, body: 'mini' });
    await page.evaluate((parts) => {
      const $ = (id: string) => document.getElementById(id)!;
      document.documentElement.style.background = '#b9c7c4';
      document.body.dataset.shop = 'live';
      $('stage').innerHTML = parts.stage;
      $('m-news').innerHTML = parts.news;
      $('m-visitors').textContent = '4';
      $('m-orders').textContent = '3';
      $('m-revenue').textContent = '$142';
      $('m-credits').textContent = '1,240';
      $('m-bell').innerHTML = '<i data-icon="bell" data-size="18"></i>';
    }, { stage: S.fakeStage, news: S.news('order', 'Placed an order', '1m') + S.news('cart', 'Added Linen apron', '2m') + S.news('visit', 'Came in', '4m') });
    await shoot(page, 'mini', {
      visible: ['.shot', '.mini-stats', '#m-revenue', '#m-news', '#open', '#m-bell', '#m-credits'],
      apart: [['.shot', '.mini-stats', '#m-news', '.mini-foot']],
    });
  });
});
