// Injected by welcome_video_e2e.sh into the app's own pages (test builds,
// PF_WEBVIEW_PROBE): waits for the welcome screen's onboarding video, then
// logs one line "pf-probe {...}" once its playback has passed half a second,
// or has failed, or a minute went by.
(async () => {
  const start = Date.now();
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const late = () => Date.now() - start > 60000;
  let video = null;
  while (!(video = document.querySelector('.wl-card[data-mode="first"] video')) && !late()) await sleep(100);
  if (!video) return;
  while ((video.currentTime <= 0.5 || video.paused) && !video.error && !late()) await sleep(100);
  const r = video.getBoundingClientRect();
  console.log('pf-probe ' + JSON.stringify({
    currentTime: video.currentTime, duration: video.duration, paused: video.paused, muted: video.muted,
    loop: video.loop, width: video.videoWidth, height: video.videoHeight,
    error: video.error ? video.error.code : null, scheme: new URL(video.currentSrc || 'about:blank').protocol,
    rect: [r.left, r.top, r.width, r.height], viewport: [innerWidth, innerHeight], scale: devicePixelRatio,
  }));
})();
