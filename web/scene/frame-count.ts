// What one drawn frame cost the renderer over all its passes (the town, the
// shop with its shadow maps, the folk), and its last pass alone. The
// renderer's own counts would only hold the last render call.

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

  constructor(private readonly info: CountedInfo) {
    info.autoReset = false;
  }

  /** Starts a frame: the counts from here on are this frame's. */
  begin(): void {
    this.info.reset?.();
    this.drawing = [];
  }

  /** Runs one pass, noting what it drew as the last pass so far. */
  pass(draw: () => void): void {
    const { calls, triangles } = this.info.render;
    draw();
    this.lastPass = { calls: this.info.render.calls - calls, triangles: this.info.render.triangles - triangles };
    this.drawing.push(this.lastPass);
  }

  /** Ends a frame; a frame that drew nothing leaves the last one's figures. */
  end(): void {
    const { calls, triangles } = this.info.render;
    if (calls === 0) return;
    this.frame = { calls, triangles };
    this.passes = this.drawing;
  }
}
