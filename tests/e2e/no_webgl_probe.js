// at document start
// Stands in for a machine whose engine has no WebGL: every WebGL context the
// page asks for fails as the engine's own failure does, with its event.
(() => {
  const real = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    if (/webgl/i.test(String(kind))) {
      this.dispatchEvent(new WebGLContextEvent('webglcontextcreationerror', { statusMessage: 'no WebGL on the test machine' }));
      return null;
    }
    return real.call(this, kind, ...rest);
  };
})();
