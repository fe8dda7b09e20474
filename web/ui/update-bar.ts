// The update progress bar, in the update card and the settings' Updates panel:
// indeterminate while installing or while the size is unknown.
import type { DownloadFigures } from './download';

export function drawUpdateBar(bar: HTMLElement, figures: DownloadFigures | undefined, installing: boolean): void {
  const fill = bar.querySelector<HTMLElement>('i');
  const share = installing ? undefined : figures?.share;
  if (!installing && !figures) return;
  bar.classList.toggle('unknown', share === undefined);
  if (share === undefined) {
    bar.removeAttribute('aria-valuenow');
    fill?.style.removeProperty('width');
  } else {
    bar.setAttribute('aria-valuenow', String(Math.floor(share * 100)));
    fill?.style.setProperty('width', `${(share * 100).toFixed(1)}%`);
  }
}
