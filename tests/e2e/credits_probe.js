// Credits (credits_e2e.sh): checks sped up to every 5 s; the low-credit pause
// told once and "Keep watching" taken; the out-of-credits notice put away;
// then watching coming back once there are credits. Every notice opened is
// counted by its title, so a second one shows in the reports.
async function road(p) {
  if (p.mini) return;
  const opened = {};
  let shownTitle = null;
  const watch = () => {
    const t = p.noticeTitle();
    if (t && t !== shownTitle) opened[t] = (opened[t] || 0) + 1;
    shownTitle = t;
  };
  const watcher = setInterval(watch, 50);
  const report = (step) => {
    watch();
    p.log(step, { status: p.text('#status-text'), notice: p.noticeTitle(), opened, credits: p.text('#c-left') });
  };
  await p.until('live', () => p.text('#status-text') === 'Live');
  const rate = p.$('#rate');
  rate.value = '8';
  rate.dispatchEvent(new Event('input'));
  report('live');
  await p.until('the low-credit notice', () => p.noticeTitle() === 'Running low on credits');
  report('low');
  await p.sleep(6000); // the script's screenshot of the notice
  p.answer('Keep watching').click();
  await p.until('watching again', () => !p.noticeTitle() && p.text('#status-text') === 'Live');
  // checks go on below the mark: no second pause
  await p.sleep(20000);
  report('kept');
  await p.until('the out-of-credits notice', () => p.noticeTitle() === 'You are out of Orvane credits');
  report('out-notice');
  await p.sleep(6000);
  p.answer('Not now').click();
  await p.until('the notice to close', () => !p.noticeTitle());
  report('out');
  await p.until('watching again once there are credits', () => p.text('#status-text') === 'Live', 150000);
  await p.sleep(2000);
  report('back');
  clearInterval(watcher);
}
