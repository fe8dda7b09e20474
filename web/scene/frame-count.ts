// What one drawn frame cost the renderer over all its passes (the town, the
// folk, the shop with its shadow maps), and its last pass alone. The
// renderer's own counts would only hold the last render call. A pass may run
// inside another (the town inside the shop's); each counts only its own draws.

export interface DrawCount {
  calls: number;
  triangles: number;
}

interface CountedInfo {
  autoReset?: boolean;
  reset?(): void;
  render: { calls: number; triangles: number };
}

export class FrameCount {
  /** The last drawn frame, every pass together. */
  frame: DrawCount = { calls: 0, triangles: 0 };
  /** The last drawn frame's last pass. */
  lastPass: DrawCount = { calls: 0, triangles: 0 };
  /** The last drawn frame's passes, in order. */
  passes: DrawCount[] = [];
  private drawing: DrawCount[] = [];
  /** What passes run inside the one under way drew so far. */
  private inner: DrawCount = { calls: 0, triangles: 0 };

  constructor(private readonly info: CountedInfo) {
    info.autoReset = false;
  }

  /** Starts a frame: the counts from here on are this frame's. */
  begin(): void {
    this.info.reset?.();
    this.drawing = [];
    this.inner = { calls: 0, triangles: 0 };
  }

  /** Runs one pass, noting what it drew itself (not its inner passes) as the last pass so far. */
  pass(draw: () => void): void {
    const { calls, triangles } = this.info.render;
    const outer = this.inner;
    this.inner = { calls: 0, triangles: 0 };
    try {
      draw();
    } finally {
      const all = { calls: this.info.render.calls - calls, triangles: this.info.render.triangles - triangles };
      this.lastPass = { calls: all.calls - this.inner.calls, triangles: all.triangles - this.inner.triangles };
      this.drawing.push(this.lastPass);
      this.inner = { calls: outer.calls + all.calls, triangles: outer.triangles + all.triangles };
    }
  }

  /** Ends a frame; a frame that drew nothing leaves the last one's figures. */
  end(): void {
    const { calls, triangles } = this.info.render;
    if (calls === 0) return;
    this.frame = { calls, triangles };
    this.passes = this.drawing;
  }
}
