#include "platform/bridge_script.h"

#include "platform/platform.h"

namespace pf::platform::detail {
namespace {

// __LABEL__ and __DRAG__ are replaced by JSON texts.
constexpr const char* kBridge = R"JS((() => {
  'use strict';
  if (window.__PENNYFOLD__) return;
  const label = __LABEL__;
  const dragAttr = __DRAG__;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.pennyfold;
  const text = (e) => (typeof e === 'string' ? e : String((e && e.message) || e));
  const post = (k, n, a) => {
    if (!channel) return Promise.reject('the shell bridge is not available');
    let sent;
    try {
      sent = channel.postMessage({ k, n, a: a === undefined ? {} : a });
    } catch (e) {
      return Promise.reject(text(e));
    }
    return Promise.resolve(sent).then(
      (r) => {
        if (r && r.ok === true) return r.v === undefined ? null : r.v;
        throw r && typeof r.e === 'string' ? r.e : 'the shell gave no answer';
      },
      (e) => { throw text(e); });
  };

  const listeners = new Map();
  const dispatch = (m) => {
    const set = listeners.get(m && m.event);
    if (!set) return;
    for (const cb of Array.from(set)) {
      try { cb({ event: m.event, payload: m.payload, windowLabel: m.windowLabel }); }
      catch (e) { console.error(e); }
    }
  };
  const listen = (name, cb) => {
    if (typeof cb !== 'function') return Promise.reject('event.listen needs a callback');
    return post('op', 'event:listen', { event: name }).then(() => {
      const entry = (e) => cb(e);
      if (!listeners.has(name)) listeners.set(name, new Set());
      listeners.get(name).add(entry);
      let live = true;
      return () => {
        if (!live) return Promise.resolve();
        live = false;
        const set = listeners.get(name);
        if (set) { set.delete(entry); if (set.size === 0) listeners.delete(name); }
        return post('op', 'event:unlisten', { event: name }).catch((e) => {
          live = true;
          if (!listeners.has(name)) listeners.set(name, new Set());
          listeners.get(name).add(entry);
          throw e;
        });
      };
    });
  };

  const notify = (opts) => {
    const o = typeof opts === 'string' ? { title: opts } : (opts || {});
    const args = { title: String(o.title === undefined ? '' : o.title) };
    if (o.body !== undefined && o.body !== null) args.body = String(o.body);
    return post('op', 'notification:notify', args);
  };

  const api = {
    invoke: (cmd, args) => {
      if (typeof cmd !== 'string' || cmd === '') return Promise.reject('invoke needs a command name');
      if (args !== undefined && (args === null || typeof args !== 'object' || Array.isArray(args)))
        return Promise.reject(cmd + ': the arguments must be one object of named values');
      return post('invoke', cmd, args === undefined ? {} : args);
    },
    event: Object.freeze({
      listen,
      emit: (name, payload) => post('op', 'event:emit', { event: name, payload: payload === undefined ? null : payload }).then(() => undefined),
      emitTo: (target, name, payload) => post('op', 'event:emit_to', { target, event: name, payload: payload === undefined ? null : payload }).then(() => undefined),
    }),
    notification: Object.freeze({
      isPermissionGranted: () => post('op', 'notification:is_permission_granted', {}),
      requestPermission: () => post('op', 'notification:request_permission', {}),
      sendNotification: notify,
    }),
    window: Object.freeze({
      label,
      startDragging: () => post('op', 'window:start_dragging', {}).then(() => undefined),
      toggleMaximize: () => post('op', 'window:toggle_maximize', {}).then(() => undefined),
    }),
  };
  Object.defineProperty(api, '__dispatch', { value: dispatch });
  Object.freeze(api);
  Object.defineProperty(window, '__PENNYFOLD__', { value: api, enumerable: true });

  // The page's Notification goes through the granted notification calls.
  class PennyfoldNotification {
    constructor(title, options) {
      const o = options || {};
      notify({ title, body: o.body }).catch((e) => console.warn(e));
    }
    static get permission() { return 'granted'; }
    static requestPermission(done) {
      const p = post('op', 'notification:request_permission', {});
      if (typeof done === 'function') p.then(done, () => {});
      return p;
    }
  }
  try { Object.defineProperty(window, 'Notification', { value: PennyfoldNotification, configurable: true, writable: true }); } catch (e) {}

  // Drag areas: only a press on the marked element itself counts, never one
  // on or inside a control.
  const controls = 'button, input, select, textarea, a, label, [contenteditable=""], [contenteditable="true"]';
  document.addEventListener('mousedown', (e) => {
    if (e.button !== 0) return;
    const t = e.target;
    if (!(t instanceof Element) || !t.hasAttribute(dragAttr) || t.closest(controls)) return;
    e.preventDefault();
    if (e.detail === 2) post('op', 'window:internal_toggle_maximize', {}).catch((err) => console.warn(err));
    else if (e.detail === 1) post('op', 'window:start_dragging', { x: e.screenX, y: e.screenY }).catch((err) => console.warn(err));
  }, true);
})();
)JS";

void replace_all(std::string& s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

std::string bridge_script(const std::string& label) {
    std::string s = kBridge;
    replace_all(s, "__LABEL__", Json(label).dump(-1, ' ', true, Json::error_handler_t::replace));
    replace_all(s, "__DRAG__", Json(kDragAreaAttribute).dump());
    return s;
}

std::string event_dispatch_script(const std::string& event, const Json& payload,
                                  const std::string& window_label) {
    Json message = {{"event", event}, {"payload", payload}, {"windowLabel", window_label}};
    // ASCII-only JSON is valid script text whatever the payload holds.
    return "window.__PENNYFOLD__&&window.__PENNYFOLD__.__dispatch(" +
           message.dump(-1, ' ', true, Json::error_handler_t::replace) + ");";
}

}  // namespace pf::platform::detail
