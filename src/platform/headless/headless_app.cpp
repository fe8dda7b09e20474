/*
 * Runs the app's platform layer in memory, with no real windows, so that tests can drive it and
 * read back what it did. Backend calls change a WindowState per label and add to a log, an event
 * list and a notification list, all under one mutex. The test plays the user and the system
 * through calls such as request_close, set_focused and click_tray, which update that state and
 * then run the app's handlers. A page call goes through send to the shared message handler, and
 * its answer comes back through a HeadlessReply into a CallResult that the test can wait on.
 * Posted work runs only inside run or run_pending, on the thread that calls them.
 */
#include <deque>
#include <map>

#include "platform/answer_once.h"
#include "platform/backend_base.h"
#include "platform/headless/headless.h"
#include "platform/main_dispatch.h"
#include "platform/page_calls.h"

namespace pf::platform::headless {

// ---- CallResult -------------------------------------------------------------

bool CallResult::answered() const {
    std::lock_guard lock(mutex_);
    return answered_;
}
bool CallResult::ok() const {
    std::lock_guard lock(mutex_);
    return answered_ && ok_;
}
// Gives null until a successful answer arrives, and also after a rejection, so a caller must check
// ok() to tell these from a real null answer.
Json CallResult::value() const {
    std::lock_guard lock(mutex_);
    return ok_ ? value_ : Json(nullptr);
}
std::string CallResult::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}
bool CallResult::abandoned() const {
    std::lock_guard lock(mutex_);
    return abandoned_;
}
// Returns true when the call was answered or abandoned and false when the limit ran out. True
// alone does not mean there is an answer; check answered() or abandoned() next.
bool CallResult::wait(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [this] { return answered_ || abandoned_; });
}
void CallResult::set(bool ok, Json value, std::string error) {
    {
        std::lock_guard lock(mutex_);
        // The first outcome wins: an answer after abandonment, or a second answer, changes
        // nothing. A waiter therefore never sees a result change after it woke.
        if (answered_ || abandoned_) return;
        answered_ = true;
        ok_ = ok;
        value_ = std::move(value);
        error_ = std::move(error);
    }
    // Notified after the inner block has released the mutex, so a woken waiter does not block at
    // once on a lock still held here.
    cv_.notify_all();
}
void CallResult::set_abandoned() {
    {
        std::lock_guard lock(mutex_);
        if (answered_ || abandoned_) return;
        abandoned_ = true;
    }
    cv_.notify_all();
}

namespace {

// Joins the backend's Reply interface to the CallResult the test holds. It shares ownership of the
// result, so a late answer still has somewhere to go after the test has dropped its own pointer.
class HeadlessReply final : public Reply {
public:
    explicit HeadlessReply(CallResultPtr result) : result_(std::move(result)) {}
    void resolve(const Json& value) override {
        if (state_.take()) result_->set(true, value, "");
    }
    void reject(const std::string& text) override {
        if (state_.take()) result_->set(false, nullptr, text);
    }
    void on_abandon(std::function<void()> handler) override { state_.on_abandon(std::move(handler)); }
    // The page's side learns first, then the shell's handler runs.
    void abandon() {
        state_.abandon([this] { result_->set_abandoned(); });
    }

private:
    CallResultPtr result_;
    detail::AnswerOnce state_;
};

class App;

// A thin handle made of a label and a reference to App. All window state lives in App::states_, so
// the handle holds nothing that can go stale, but it must not outlive its App.
class Win final : public Window {
public:
    Win(App& app, const WindowRecord& record);
    const std::string& label() const override { return label_; }
    void show() override;
    void hide() override;
    bool is_visible() const override;
    void minimize() override;
    void unminimize() override;
    bool is_minimized() const override;
    void set_focus() override;
    void focus_for_launch(const std::string& launch_token) override;
    void maximize() override;
    bool is_focused() const override;
    bool is_maximized() const override;
    double scale_factor() const override;
    Rect outer_rect() const override;
    void set_position(int x, int y) override;
    std::optional<Monitor> current_monitor() const override;
    void emit(const std::string& event, const Json& payload) override;
    void reload() override;

private:
    App& app_;
    std::string label_;
};

class App final : public detail::BackendBase<HeadlessApp> {
public:
    explicit App(const AppConfig& config) : BackendBase(config) {
        // The poster captures this, so the destructor has to unregister it under the same key
        // before the object goes away.
        detail::register_main_poster(this, [this](std::function<void()> w) { run_on_main(std::move(w)); });
        monitors_ = {Monitor{"headless", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0}};
        // With no identifier both folders stay nullopt. Otherwise they are only path strings;
        // nothing is created on disk here.
        if (!config_.identifier.empty()) {
            config_dir_ = "/tmp/pennyfold-headless/config/" + config_.identifier;
            data_dir_ = "/tmp/pennyfold-headless/data/" + config_.identifier;
        }
    }
    ~App() override { detail::unregister_main_poster(this); }

    // ---- App
    void set_asset_handler(AssetHandler handler) override {
        std::lock_guard lock(mutex_);
        assets_ = std::move(handler);
    }
    platform::Window* create_window_impl(const WindowRecord& record) override {
        // Creating a window under a label already in use replaces both its state and its Win, so
        // pointers to the earlier Win become invalid.
        std::lock_guard lock(mutex_);
        WindowState st;
        st.record = record;
        st.visible = record.visible;
        // A window created hidden never starts focused, even if its record asks for focus.
        st.focused = record.visible && record.focus;
        int w = static_cast<int>(record.width), h = static_cast<int>(record.height);
        st.rect = {0, 0, w, h};
        if (record.center && !monitors_.empty()) {
            // Centres in the work area, not the full monitor. With the default monitor, an 800x600
            // window gets x = (1920 - 800) / 2 = 560 and y = (1040 - 600) / 2 = 220. A primary
            // index past the end of the list falls back to the first monitor.
            const Rect& a = monitors_[primary_ < monitors_.size() ? primary_ : 0].work_area;
            st.rect.x = a.x + (a.width - w) / 2;
            st.rect.y = a.y + (a.height - h) / 2;
        }
        states_[record.label] = st;
        windows_[record.label] = std::make_unique<Win>(*this, record);
        log_.push_back(record.label + ".create");
        return windows_[record.label].get();
    }
    platform::Window* window_impl(const std::string& label) override {
        std::lock_guard lock(mutex_);
        auto it = states_.find(label);
        // A closed window keeps its entries in both maps, so older Window pointers remain valid,
        // but looking up its label gives nullptr from then on.
        if (it == states_.end() || it->second.destroyed) return nullptr;
        return windows_[label].get();
    }

    // Runs on_ready first, then queued work in posting order, sleeping while there is none. It
    // returns the exit code only once the queue is empty, so work posted before or during the exit
    // still runs.
    int run(std::function<void()> on_ready) override {
        main_.adopt();
        if (on_ready) on_ready();
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return !queue_.empty() || exit_code_.has_value(); });
                if (queue_.empty()) return *exit_code_;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            // Called with the mutex released: the work may post more work or call other App
            // methods, and those would deadlock on this non-recursive mutex.
            work();
        }
    }
    void exit(int code) override {
        // Queued rather than done at once, so the exit request runs on the main thread after
        // whatever was posted earlier.
        run_on_main([this, code] { request_exit(code); });
    }
    void set_exit_requested_handler(std::function<void(std::optional<int>)> handler) override {
        exit_requested_ = std::move(handler);
    }
    void run_on_main(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        cv_.notify_all();
    }
    std::optional<std::string> config_dir() const override {
        std::lock_guard lock(mutex_);
        return config_dir_;
    }
    std::optional<std::string> data_dir() const override {
        std::lock_guard lock(mutex_);
        return data_dir_;
    }
    // Records one entry for each window not yet destroyed, with that window's own label as the
    // source. deliver_event differs in that it keeps the sender's label.
    void emit_all(const std::string& event, const Json& payload) override {
        std::lock_guard lock(mutex_);
        for (auto& [label, st] : states_)
            if (!st.destroyed) events_.push_back({label, event, payload, label});
    }
    void set_tray_impl(TraySetup setup) override {
        std::lock_guard lock(mutex_);
        tray_ = std::make_unique<TraySetup>(std::move(setup));
        log_.push_back("tray.set");
    }
    bool tray_shown_impl() const override {
        std::lock_guard lock(mutex_);
        // False until a tray has been set, although tray_shown_ itself starts out true.
        return tray_ && tray_shown_;
    }
    std::vector<Monitor> monitors_impl() const override {
        std::lock_guard lock(mutex_);
        return monitors_;
    }
    std::optional<Monitor> primary_monitor_impl() const override {
        std::lock_guard lock(mutex_);
        if (monitors_.empty()) return std::nullopt;
        return monitors_[primary_ < monitors_.size() ? primary_ : 0];
    }
    std::optional<std::pair<int, int>> pointer_position_impl() const override {
        std::lock_guard lock(mutex_);
        return pointer_;
    }
    void set_default_icon_impl(const std::vector<std::uint8_t>& rgba, int width, int height) override {
        std::lock_guard lock(mutex_);
        // Pixels are four bytes each, so a 32x32 icon must be exactly 4096 bytes. A wrong size is
        // dropped without a log entry. The cast makes the multiplication run in size_t, not int.
        if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return;
        log_.push_back("icon.set " + std::to_string(width) + "x" + std::to_string(height));
    }

    // ---- PageHost
    void deliver_event(const std::optional<std::string>& target, const std::string& event, const Json& payload,
                       const std::string& source_label) override {
        std::lock_guard lock(mutex_);
        // No target means every window that is not destroyed. A target that names an unknown or
        // destroyed window records nothing.
        for (auto& [label, st] : states_)
            if (!st.destroyed && (!target || label == *target)) events_.push_back({label, event, payload, source_label});
    }
    Outcome<void> notify_impl(const std::string& title, const std::string& body) override {
        std::lock_guard lock(mutex_);
        // While an error is set, each notification fails with that text and is neither recorded
        // nor logged.
        if (!notification_error_.empty()) return Outcome<void>::fail(notification_error_);
        notifications_.push_back({title, body});
        log_.push_back("notify");
        return Outcome<void>::ok();
    }
    Outcome<void> start_dragging_impl(platform::Window& w, std::optional<std::pair<int, int>>) override {
        std::lock_guard lock(mutex_);
        const std::string& label = w.label();
        auto* st = live(label);
        if (!st) return Outcome<void>::fail(detail::kNoSuchWindow);
        ++st->drags;
        log_.push_back(label + ".drag");
        return Outcome<void>::ok();
    }
    Outcome<void> toggle_maximize_impl(platform::Window& w) override {
        std::lock_guard lock(mutex_);
        const std::string& label = w.label();
        auto* st = live(label);
        if (!st) return Outcome<void>::fail(detail::kNoSuchWindow);
        // A window that cannot be resized reports success but keeps its state and adds nothing to
        // the log.
        if (!st->record.resizable) return Outcome<void>::ok();
        st->maximized = !st->maximized;
        log_.push_back(label + (st->maximized ? ".maximize" : ".unmaximize"));
        return Outcome<void>::ok();
    }

    // ---- HeadlessApp
    std::vector<std::string> log() const override {
        std::lock_guard lock(mutex_);
        return log_;
    }
    void clear_log() override {
        std::lock_guard lock(mutex_);
        log_.clear();
    }
    // Returns a copy, and does so for destroyed windows too, so a test can still inspect the final
    // state. Only a label that was never created gives nullopt.
    std::optional<WindowState> window_state(const std::string& label) const override {
        std::lock_guard lock(mutex_);
        auto it = states_.find(label);
        if (it == states_.end()) return std::nullopt;
        return it->second;
    }
    std::vector<RecordedEvent> events() const override {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<RecordedNotification> notifications() const override {
        std::lock_guard lock(mutex_);
        return notifications_;
    }
    // The pointer is into the current setup and becomes invalid when set_tray_impl stores a new
    // one.
    const TraySetup* tray() const override {
        std::lock_guard lock(mutex_);
        return tray_.get();
    }
    std::optional<int> exit_code() const override {
        std::lock_guard lock(mutex_);
        return exit_code_;
    }

    CallResultPtr call(const std::string& label, const std::string& command, const Json& args,
                       bool own_page) override {
        return send(label, Json{{"k", "invoke"}, {"n", command}, {"a", args}}, own_page);
    }
    CallResultPtr call_op(const std::string& label, const std::string& op, const Json& args,
                          bool own_page) override {
        return send(label, Json{{"k", "op"}, {"n", op}, {"a", args}}, own_page);
    }
    // Abandons the calls a page left open when it goes away. Strong references are gathered and
    // the list cleared under the lock; the abandoning follows after it is released, because the
    // shell's handlers may call back into App.
    void page_reloaded(const std::string& label) override {
        std::vector<std::shared_ptr<HeadlessReply>> pending;
        {
            std::lock_guard lock(mutex_);
            for (auto& weak : pending_[label])
                if (auto r = weak.lock()) pending.push_back(r);
            pending_[label].clear();
        }
        for (auto& r : pending) r->abandon();
    }

    // Returns true only when a handler prevented the close and the window stays. False covers both
    // a window now destroyed and a label with no live window.
    bool request_close(const std::string& label) override {
        if (!window_impl(label)) return false;
        bool prevented = false;
        // The callback writes to a local variable of this call, so a handler must use it before
        // fire returns; the decision is read right after.
        fire(label, WindowEvent{WindowEventKind::CloseRequested, false, [&prevented] { prevented = true; }});
        if (prevented) return true;
        {
            std::lock_guard lock(mutex_);
            auto& st = states_[label];
            // Marked destroyed before the pending calls are abandoned and Destroyed is fired, so
            // handlers that look the window up already get nullptr.
            st.destroyed = true;
            st.visible = st.focused = false;
            log_.push_back(label + ".destroy");
        }
        page_reloaded(label);
        fire(label, WindowEvent{WindowEventKind::Destroyed, false, nullptr});
        bool any = false;
        {
            std::lock_guard lock(mutex_);
            // Counted after the Destroyed handlers have run, so a window they opened keeps the app
            // going. Otherwise closing the last window requests an exit without a code.
            for (auto& [l, st] : states_) any = any || !st.destroyed;
        }
        if (!any) request_exit(std::nullopt);
        return false;
    }
    void set_focused(const std::string& label, bool focused) override {
        {
            std::lock_guard lock(mutex_);
            auto* st = live(label);
            if (!st) return;
            // Stored before the event is fired, so a handler that asks is_focused sees the new
            // value. Other windows keep their focus flag; a test that moves focus must clear the
            // old one itself.
            st->focused = focused;
        }
        fire(label, WindowEvent{WindowEventKind::FocusChanged, focused, nullptr});
    }
    void set_minimized(const std::string& label, bool minimized) override {
        std::lock_guard lock(mutex_);
        if (auto* st = live(label)) st->minimized = minimized;
    }
    void set_window_rect(const std::string& label, Rect rect, double scale) override {
        std::lock_guard lock(mutex_);
        if (auto* st = live(label)) {
            st->rect = rect;
            st->scale = scale;
        }
    }
    void click_tray(const TrayEvent& event) override {
        std::function<void(const TrayEvent&)> handler;
        {
            std::lock_guard lock(mutex_);
            // The handler is copied under the lock and called after it is released, so it may use
            // App freely. The other tray calls below follow the same pattern.
            if (tray_) handler = tray_->on_click;
        }
        if (handler) handler(event);
    }
    void set_tray_shown(bool shown) override {
        std::function<void(bool)> handler;
        {
            std::lock_guard lock(mutex_);
            // Remembered even when there is no tray yet; a tray set later then starts with this
            // value.
            tray_shown_ = shown;
            if (tray_) handler = tray_->on_shown;
        }
        if (handler) handler(shown);
    }
    void choose_tray_menu(const std::string& id) override {
        std::function<void(const std::string&)> handler;
        {
            std::lock_guard lock(mutex_);
            if (tray_) handler = tray_->on_menu;
        }
        if (handler) handler(id);
    }
    // Acts at once on the calling thread, unlike exit, which goes through the queue.
    void system_exit() override { request_exit(std::nullopt); }
    void set_monitors(std::vector<Monitor> monitors, int primary) override {
        std::lock_guard lock(mutex_);
        monitors_ = std::move(monitors);
        // A negative index becomes 0. One that is too large is stored as it is, and each reader
        // falls back to the first monitor.
        primary_ = primary < 0 ? 0 : static_cast<size_t>(primary);
    }
    void set_pointer(std::optional<std::pair<int, int>> pointer) override {
        std::lock_guard lock(mutex_);
        pointer_ = pointer;
    }
    void set_folders(std::optional<std::string> config, std::optional<std::string> data) override {
        std::lock_guard lock(mutex_);
        config_dir_ = std::move(config);
        data_dir_ = std::move(data);
    }
    void set_notification_error(std::string error) override {
        std::lock_guard lock(mutex_);
        notification_error_ = std::move(error);
    }
    void click_notification(const std::string& activation_token) override { notification_clicked(activation_token); }
    // Runs queued work without ever waiting and returns how many items ran. Work posted by a
    // running item is run in the same call, so an item that always posts itself again would keep
    // this from returning. An exit code does not stop it.
    size_t run_pending() override {
        main_.adopt();
        size_t ran = 0;
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return ran;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
            ++ran;
        }
    }

    // ---- for Win (all take the lock themselves)
    // Window calls: from the main thread only, like the GTK backend's.
    template <class F>
    auto with_state(const char* call, const std::string& label, F f) const {
        check_main(call);
        std::lock_guard lock(mutex_);
        auto it = states_.find(label);
        static const WindowState none{};
        return f(it == states_.end() ? none : it->second);
    }
    template <class F>
    void change(const std::string& label, const std::string& entry, F f) {
        // The name for the thread check is the entry up to its first space: "position 10 20" gives
        // "Window::position". An entry without a space is used whole.
        check_main(("Window::" + entry.substr(0, entry.find(' '))).c_str());
        std::lock_guard lock(mutex_);
        auto* st = live(label);
        // On an unknown or destroyed window the call has no effect and leaves no log entry.
        if (!st) return;
        f(*st);
        log_.push_back(label + "." + entry);
    }
    std::optional<Monitor> monitor_of(const Rect& r) const {
        std::lock_guard lock(mutex_);
        // The window belongs to the monitor that holds its centre. With x = 1800 and width 400 the
        // centre is at 2000, so it falls on a monitor starting at 1920 although its left edge lies
        // on the one before. Right and bottom edges are exclusive, so adjoining monitors do not
        // both match; with no match the primary is used.
        int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        for (const auto& m : monitors_)
            if (cx >= m.area.x && cx < m.area.x + m.area.width && cy >= m.area.y && cy < m.area.y + m.area.height)
                return m;
        if (monitors_.empty()) return std::nullopt;
        return monitors_[primary_ < monitors_.size() ? primary_ : 0];
    }
    void record_event(const std::string& label, const std::string& event, const Json& payload) {
        std::lock_guard lock(mutex_);
        if (live(label)) events_.push_back({label, event, payload, label});
    }

private:
    // The caller must already hold mutex_ and may use the pointer only while holding it.
    WindowState* live(const std::string& label) {
        auto it = states_.find(label);
        return it == states_.end() || it->second.destroyed ? nullptr : &it->second;
    }
    void fire(const std::string& label, const WindowEvent& event) { window_event(label, event); }
    void request_exit(std::optional<int> code) {
        {
            std::lock_guard lock(mutex_);
            // Only the first request counts: later ones neither change the code nor call the
            // handler again.
            if (exit_code_) return;
            // A missing code is stored as 0 for run to return, but the log says "exit none" and
            // the handler still receives nullopt, so the two cases can be told apart.
            exit_code_ = code.value_or(0);
            log_.push_back(code ? "exit " + std::to_string(*code) : std::string("exit none"));
        }
        cv_.notify_all();
        if (exit_requested_) exit_requested_(code);
    }
    // Plays a page sending a message. The reply is listed in pending_ before the message is
    // handled, so a reload or close during handling can already abandon it.
    CallResultPtr send(const std::string& label, const Json& message, bool own_page) {
        auto result = std::make_shared<CallResult>();
        auto reply = std::make_shared<HeadlessReply>(result);
        {
            std::lock_guard lock(mutex_);
            auto& list = pending_[label];
            // Drops entries whose reply is gone, so the list does not grow with every call made to
            // a page that never reloads.
            std::erase_if(list, [](const std::weak_ptr<HeadlessReply>& r) { return r.expired(); });
            list.push_back(reply);
        }
        std::string origin = config_.scheme + "://" + config_.host + "/";
        detail::Caller caller{label, label, own_page, own_page ? origin + "index.html" : "https://elsewhere.example/"};
        // A label with no live window is sent with empty window and webview names, so the message
        // handler sees a caller that matches no window.
        if (!window_impl(label)) caller.window = caller.webview = "";
        detail::handle_page_message(*this, caller, message, reply);
        return result;
    }

    // Guards the state below and is not recursive, so it must be released before running handlers
    // or queued work.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    AssetHandler assets_;
    std::function<void(std::optional<int>)> exit_requested_;
    std::map<std::string, WindowState> states_;
    std::map<std::string, std::unique_ptr<Win>> windows_;
    // Weak, so that this list does not keep a reply alive after the command handling it has let
    // go.
    std::map<std::string, std::vector<std::weak_ptr<HeadlessReply>>> pending_;
    std::vector<std::string> log_;
    std::vector<RecordedEvent> events_;
    std::vector<RecordedNotification> notifications_;
    std::unique_ptr<TraySetup> tray_;
    bool tray_shown_ = true;
    std::vector<Monitor> monitors_;
    size_t primary_ = 0;
    std::optional<std::pair<int, int>> pointer_;
    std::optional<std::string> config_dir_, data_dir_;
    std::string notification_error_;
    std::optional<int> exit_code_;
};

Win::Win(App& app, const WindowRecord& record) : app_(app), label_(record.label) {}
void Win::show() {
    app_.change(label_, "show", [](WindowState& s) { s.visible = true; });
}
void Win::hide() {
    app_.change(label_, "hide", [](WindowState& s) { s.visible = false; });
}
bool Win::is_visible() const {
    return app_.with_state("Window::is_visible", label_, [](const WindowState& s) { return s.visible && !s.destroyed; });
}
void Win::minimize() {
    app_.change(label_, "minimize", [](WindowState& s) { s.minimized = true; });
}
void Win::unminimize() {
    app_.change(label_, "unminimize", [](WindowState& s) { s.minimized = false; });
}
bool Win::is_minimized() const {
    return app_.with_state("Window::is_minimized", label_, [](const WindowState& s) { return s.minimized; });
}
void Win::set_focus() {
    app_.change(label_, "focus", [](WindowState& s) { s.focused = true; });
}
// Logs the token as part of the entry, as in "main.focus launch=abc" for a window labelled main,
// so a test can check which token arrived.
void Win::focus_for_launch(const std::string& launch_token) {
    app_.change(label_, "focus launch=" + launch_token, [](WindowState& s) { s.focused = true; });
}
// Sets the state whatever the record's resizable flag says, unlike toggle_maximize_impl, and logs
// even if the window was maximized already.
void Win::maximize() {
    app_.change(label_, "maximize", [](WindowState& s) { s.maximized = true; });
}
bool Win::is_focused() const {
    return app_.with_state("Window::is_focused", label_, [](const WindowState& s) { return s.focused; });
}
bool Win::is_maximized() const {
    return app_.with_state("Window::is_maximized", label_, [](const WindowState& s) { return s.maximized; });
}
double Win::scale_factor() const {
    return app_.with_state("Window::scale_factor", label_, [](const WindowState& s) { return s.scale; });
}
Rect Win::outer_rect() const {
    return app_.with_state("Window::outer_rect", label_, [](const WindowState& s) { return s.rect; });
}
void Win::set_position(int x, int y) {
    app_.change(label_, "position " + std::to_string(x) + " " + std::to_string(y), [x, y](WindowState& s) {
        s.rect.x = x;
        s.rect.y = y;
    });
}
// outer_rect takes and releases the lock before monitor_of takes it again. It also brings in the
// main-thread check, which monitor_of does not make.
std::optional<Monitor> Win::current_monitor() const { return app_.monitor_of(outer_rect()); }
void Win::emit(const std::string& event, const Json& payload) { app_.record_event(label_, event, payload); }
void Win::reload() {
    app_.change(label_, "reload", [](WindowState& s) { ++s.reloads; });
    // Runs after change has released the lock, since page_reloaded takes it again. Calls the old
    // page left open are abandoned, as its scripts can no longer receive answers.
    app_.page_reloaded(label_);
}

}  // namespace

std::unique_ptr<HeadlessApp> make_app(const AppConfig& config) { return std::make_unique<App>(config); }

// Held by shared pointer from both the recorder and the opener function, so a copy of the opener
// can still run after the recorder is gone.
struct BrowserRecorder::State {
    std::mutex mutex;
    std::vector<std::string> opened;
    std::string error;
};

BrowserRecorder::BrowserRecorder() : state_(std::make_shared<State>()) {
    set_browser_opener_for_tests([state = state_](const std::string& url) {
        std::lock_guard lock(state->mutex);
        // With an error set, the opener fails and the URL is not recorded, so opened() lists only
        // the successful ones.
        if (!state->error.empty()) return Outcome<void>::fail(state->error);
        state->opened.push_back(url);
        return Outcome<void>::ok();
    });
}
BrowserRecorder::~BrowserRecorder() { set_browser_opener_for_tests(nullptr); }
std::vector<std::string> BrowserRecorder::opened() const {
    std::lock_guard lock(state_->mutex);
    return state_->opened;
}
void BrowserRecorder::fail_with(std::string error) {
    std::lock_guard lock(state_->mutex);
    state_->error = std::move(error);
}

// Builds a grants table in which each listed operation has the same single entry for the given
// windows. An operation not in the list has no key at all, so a test of a refused operation can
// use one of those.
Json grants_for_tests(const std::vector<std::string>& windows) {
    Json entry = {{"windows", windows}, {"webviews", Json::array()}, {"origin", "app"}};
    Json ops = Json::object();
    for (const char* op : {kOpEventListen, kOpEventUnlisten, kOpEventEmit, kOpEventEmitTo,
                           kOpNotificationIsPermissionGranted, kOpNotificationRequestPermission,
                           kOpNotificationNotify, kOpWindowStartDragging, kOpWindowInternalToggleMaximize})
        ops[op] = Json::array({entry});
    return Json{{"ops", ops}};
}

}  // namespace pf::platform::headless

namespace pf::platform {
std::unique_ptr<App> make_headless_app(const AppConfig& config) { return headless::make_app(config); }
}  // namespace pf::platform
