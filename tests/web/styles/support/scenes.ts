// Markup for the gallery: what the page script and the panels would put into
// the skeleton's containers, using the class names the styles draw.
export const icon = (size = 18) => `<i data-icon="dot" data-size="${size}"></i>`;

// A stand-in for the 3D shop: warm floor, walls and a few shapes.
export const fakeStage = `<div style="position:absolute;inset:0;background:
  radial-gradient(40% 30% at 50% 60%, #d9b48f 0 60%, transparent 61%),
  linear-gradient(#cfe3e0 0 35%, #f1dcc4 35% 100%)"></div>
  <div style="position:absolute;left:45%;top:40%;width:90px;height:120px;background:#c96a4a;border-radius:8px"></div>
  <div style="position:absolute;left:58%;top:48%;width:60px;height:60px;background:#3f8f8a;border-radius:50%"></div>`;

const row = (kind: string, what: string, who: string, time: string, extra = '') => `
  <button class="row k-${kind}${extra}"><span class="row-ic">${icon(20)}</span>
  <span class="row-tx"><span class="row-1">${what}</span><span class="row-2"><b>${who}</b> · from Lisbon</span></span>
  <span class="row-end">${kind === 'order' ? '<span class="row-amt">$48.00</span>' : ''}<time>${time}</time></span></button>`;

export const feed = `
  <button class="feed-toggle"><span class="pulse"></span><span class="feed-title">Live activity</span>
  <span class="feed-last"><b>Amber Fox</b> placed an order</span><span class="chev">${icon(16)}</span></button>
  <div class="feed-body">
    <div class="seg feed-filters"><button aria-pressed="true">All</button><button aria-pressed="false">Orders</button>
    <button aria-pressed="false">Carts</button><button aria-pressed="false">Problems</button></div>
    <div class="feed-scroll"><div class="feed-list">
      ${row('order', 'Placed an order', 'Amber Fox', '1m')}
      ${row('cart', 'Added Linen apron to cart', 'Quiet Owl', '2m', ' sel')}
      ${row('visit', 'Came in from a search', 'Brisk Hare', '3m')}
      ${row('problem', 'Left at checkout', 'Calm Wren', '5m')}
      ${row('browse', 'Looked at Sourdough loaf', 'Amber Fox', '6m')}
    </div></div>
    <div class="feed-empty"><span class="shop-pic e-ic"><img src="/icons/app.png" alt=""></span><b>The doors are open</b>What your shoppers do shows up here as it happens.</div>
  </div>`;

export const profile = `
  <div class="pf-head"><span class="face"><img src="/icons/face.png" alt=""></span>
    <div class="pf-id"><h2 id="pf-name" class="pf-name">Amber Fox</h2><span class="pf-sub">Here since 10:42 · 6 minutes</span>
    <span class="pf-sub pf-vid">Visitor 8f2c-11ad</span></div>
    <button class="icon-btn small pf-close">${icon(16)}</button></div>
  <div class="pf-acts"><button class="btn pf-act" aria-pressed="true">${icon(16)}Follow</button><button class="btn pf-act" aria-pressed="false">${icon(16)}Only this shopper</button></div>
  <div class="chips"><span class="chip gold">${icon(13)}VIP</span><span class="chip teal">${icon(13)}Returning</span><span class="chip terra">${icon(13)}Mobile</span></div>
  <div class="pf-stats"><div class="pf-stat"><span>Lifetime spend</span><b>$312.40</b></div><div class="pf-stat"><span>Orders</span><b>7</b></div></div>
  <div class="pf-insight"><img src="/icons/face.png" alt=""><span><small>Assistant</small>Comes back every Friday for bread.</span></div>
  <div class="seg pf-tabs"><button aria-pressed="true">Timeline<span class="pf-n">4</span></button><button aria-pressed="false">Products<span class="pf-n">2</span></button><button aria-pressed="false">Session</button></div>
  <div class="pf-scroll"><ol class="timeline">
    <li class="k-order"><span class="tl-ic">${icon()}</span><span class="tl-tx"><span class="tl-what">Placed an order</span><span class="tl-more">$48.00</span></span><time>1m</time></li>
    <li class="k-cart"><span class="tl-ic">${icon()}</span><span class="tl-tx"><span class="tl-what">Added Linen apron to cart</span><span class="tl-more">$24.00 · size M</span></span><time>3m</time></li>
    <li class="k-problem"><span class="tl-ic">${icon()}</span><span class="tl-tx"><span class="tl-what">Coupon did not apply</span><span class="tl-more">SPRING10</span></span><time>4m</time></li>
    <li class="k-visit"><span class="tl-ic">${icon()}</span><span class="tl-tx"><span class="tl-what">Came in from a search</span><span class="tl-more">“sourdough near me”</span></span><time>6m</time></li>
  </ol></div>`;

export const notice = `
  <div class="notice-card stop"><span class="notice-ic art"><span class="coin big"><img src="/icons/coin.svg" alt=""></span></span>
  <h2 id="notice-title">Watching stopped</h2><p id="notice-text">Your Orvane credits ran out. Top up to keep the shop live.</p>
  <div class="acts"><button class="btn lg primary">Get more credits</button><button class="btn lg">Not now</button></div>
  <small class="notice-hint">Credits reset on the 1st.</small></div>`;

const tick = (label: string, on = false, rec = false) =>
  `<span class="${on ? 'on' : ''}"><i>${label}</i>${rec ? '<em>recommended</em>' : ''}</span>`;

export const settings = `
  <div class="set"><nav class="set-nav"><h2 id="set-title">Settings</h2><div class="set-tabs" role="tablist">
    <button role="tab" aria-selected="true"><img class="tab-ic" src="/icons/rabbit.png" alt=""><span>Speed</span></button>
    <button role="tab" aria-selected="false"><img class="tab-ic" src="/icons/coin.svg" alt=""><span>Credits</span></button>
    <button role="tab" aria-selected="false"><img class="tab-ic" src="/icons/stat-visitors.png" alt=""><span>Shoppers</span></button>
    <button role="tab" aria-selected="false"><img class="tab-ic" src="/icons/n.png" alt=""><span>Notifications</span></button>
    <button role="tab" aria-selected="false"><img class="tab-ic" src="/icons/s.png" alt=""><span>Sounds</span></button>
    <button role="tab" aria-selected="false"><img class="tab-ic" src="/icons/l.png" alt=""><span>Look</span></button>
    <button role="tab" aria-selected="false"><img class="tab-ic" src="/icons/u.png" alt=""><span>Updates</span><span class="tab-dot"></span></button>
    </div><button class="btn ghost reset">${icon(15)}<span>Reset to defaults</span></button><div class="set-version">Pennyfold 1.4.2</div></nav>
  <div class="set-main"><div class="set-head lifted"><h3>Speed</h3><button class="icon-btn small">${icon(16)}</button></div>
  <div class="set-scroll"><div class="panel">
    <p class="panel-lead">Faster checks feel closer to live and use more credits. Minimised, the app checks less often.</p>
    <div class="card"><div class="card-head"><div><h4>While the window is open</h4><p>How often the shop looks for news</p></div>
      <div class="rate-read"><b>every 1 min</b><span>12 credits/h</span></div></div>
      <div class="slider-row"><span class="animal"><img src="/icons/turtle.png" alt=""></span><input class="range" type="range" min="0" max="9" value="5" style="--f:.5556"><span class="animal"><img src="/icons/rabbit.png" alt=""></span></div>
      <div class="ticks">${tick('60m')}${tick('30m')}${tick('20m')}${tick('10m')}${tick('5m', false, true)}${tick('1m', true)}${tick('30s')}${tick('10s')}${tick('5s')}${tick('1s')}</div>
      <p class="rate-lasts">Your credits last about <b>23 days</b> at this speed.</p></div>
    <div class="card list"><label class="set-row"><span class="set-ic tint">${icon()}</span><span class="set-tx"><b>Pause when minimised</b><small>Nothing is spent while the window is away</small></span>
      <span class="switch" role="switch" aria-checked="true"><span class="knob"></span></span></label>
      <label class="set-row"><span class="set-ic">${icon()}</span><span class="set-tx"><b>Name tags</b><small>Show a shopper's name under the pointer</small></span>
      <span class="switch" role="switch" aria-checked="false"><span class="knob"></span></span></label></div>
    <div class="note buy">${icon(20)}<div><b>Need more credits?</b><p>Credits come with your Orvane plan.</p></div><button class="btn">Open Orvane</button></div>
  </div></div></div></div>`;

const acc = (name: string, price: string, cls = '') => `
  <li class="acc ${cls}"><button class="acc-pick"><span class="acc-art"><img src="/icons/p.png" alt=""></span>
  <span class="acc-name">${name}</span><span class="acc-price">${price}</span></button></li>`;
const stamp = '<span class="stamp"><img src="/icons/stamp.png" alt=""></span>';

export const shopSheet = `
  <div class="acc-head"><h2 id="acc-title">Shop</h2><span class="acc-balance">${stamp}<b>42</b>stamps</span></div>
  <p class="acc-lead">Decorate with stamps you earn by running your store well.</p>
  <div class="pf-scroll acc-scroll"><section><h3 class="pf-section">Plants</h3><ul class="acc-grid">
    ${acc('Fiddle-leaf fig', `${stamp}12`)}${acc('Hanging fern', '<span>Owned</span>', '').replace('acc-price', 'acc-price owned')}
    ${acc('Olive tree in a clay pot', `${stamp}60<small>18 to go</small>`, 'short')}${acc('Tiny cactus', 'Free').replace('acc-price', 'acc-price free')}
  </ul></section>
  <section><h3 class="pf-section">Building</h3><ul class="acc-grid one">
    <li class="acc build"><button class="acc-pick"><span class="acc-art"><img src="/icons/p.png" alt=""></span>
    <span class="acc-tx"><span class="acc-name">Upper floor</span><span class="acc-note">Room for accessories above the shop.</span>
    <span class="acc-price">${stamp}120</span></span></button><button class="acc-remove">Remove</button></li>
  </ul></section></div>`;

export const stores = `
  <div class="acc-head"><h2 id="stores-title">Your stores</h2></div>
  <p class="acc-lead">Switch between the stores this app watches.</p>
  <div class="pf-scroll st-scroll">
    <button class="st-street"><span class="st-view"><img class="st-view-pic" src="/icons/street.png" alt=""><span class="st-more">3 shops</span></span>
    <span class="st-street-tx"><span class="st-street-ic">${icon(20)}</span><span><b>Your street</b><small>See all your shops side by side</small></span>${icon(16)}</span></button>
    <h3 class="pf-section">Stores</h3>
    <ul class="st-list">
      <li class="st-card here"><button class="st-pick"><span class="st-top"><span class="store-mark letter">C</span><span class="st-tx"><span class="st-name"><b>Corner Bakery</b><span class="st-open">Open</span></span><small>cornerbakery.example</small></span></span>
      <span class="st-foot"><span class="st-kind">${icon(14)}Bakery</span><span class="st-now live"><span class="st-dot"></span><b>4</b> now<em>just now</em></span></span></button><button class="st-x">${icon(16)}</button></li>
      <li class="st-card"><button class="st-pick"><span class="st-top"><span class="store-mark letter">L</span><span class="st-tx"><span class="st-name"><b>Linen &amp; Loom</b></span><small>linenloom.example</small></span></span>
      <span class="st-foot"><span class="st-kind">${icon(14)}Fashion</span><span class="st-now none"><b>0</b> now<em>2h ago</em></span></span></button><button class="st-x">${icon(16)}</button></li>
    </ul>
    <button class="st-add"><span class="st-add-ic">${icon(20)}</span><span><b>Add a store</b><small>Connect another store to this app</small></span></button>
  </div>`;

export const jobs = `
  <div class="acc-head"><h2 id="jobs-title">Jobs for today</h2><span class="jobs-count">2 of 3 done</span></div>
  <div class="pf-scroll acc-scroll jobs-list">
    <button class="as-row"><img src="/icons/j.png" alt=""><span><b>Reply to the abandoned cart</b><small>Calm Wren left at checkout</small></span><em class="earn-n">${stamp}+5</em>${icon(16)}</button>
    <button class="as-row done"><span class="as-tick">${icon(16)}</span><span><b>Check the new reviews</b><small>Done at 09:12</small></span><em class="earn-n">${stamp}+3</em></button>
    <div class="as-row done"><span class="as-tick">${icon(16)}</span><span><b>Open the shop</b><small>Done at 08:00</small></span></div>
  </div>
  <div class="jobs-foot"><button class="btn ghost">Later</button><button class="btn primary">Next job</button></div>`;

export const welcome = `
  <div class="wl-card compact"><button class="icon-btn small wl-close">${icon(16)}</button>
    <div class="wl-head"><span class="shop-pic"><img src="/icons/app.png" alt=""></span>Pennyfold</div>
    <h1>Watch your shop come alive</h1>
    <p class="wl-lead">Connect your store and see every visitor as a little shopper walking your aisles.</p>
    <div class="wl-actions"><div class="wl-start"><button class="btn primary wl-go">Connect a store</button>
    <p class="wl-note">You’ll approve the connection in Orvane. Nothing is changed in your store.</p></div></div>
    <div class="wl-state"><div class="wl-spin"></div><h2>Waiting for Orvane…</h2><p>Approve the connection in your browser, then come back here.</p>
    <div class="wl-row"><button class="btn">Open the page again</button><button class="btn ghost">Cancel</button></div></div>
    <a class="wl-link" href="#">How does this work?</a>
  </div>`;

export const news = (kind: string, what: string, age: string) => `
  <div class="news k-${kind}"><span class="row-ic">${icon(20)}</span><span class="row-tx"><span class="row-1">${what}</span>
  <span class="row-2"><b>Amber Fox</b> · Lisbon</span></span><span class="row-end">${kind === 'order' ? '<span class="row-amt">$48</span>' : ''}<time>${age}</time></span></div>`;
