#include "vault/loopback.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <openssl/evp.h>

#include "base/runtime.h"
#include "vault/faults.h"
#include "vault/http_client.h"
#include "vault/loopback_wait.h"

namespace pf::vault::loopback {

// --- Reading a request -----------------------------------------------------

std::string request_line_of(std::string_view head) {
    // Without a line feed the whole text comes back unchanged; with one, everything from it on is
    // cut, and a carriage return just before it too.
    std::string text = utf8_lossy(std::string(head));
    const auto lf = text.find('\n');
    if (lf == std::string::npos) return text;
    text.resize(lf);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

namespace {

// Code point at i of valid UTF-8 (utf8_lossy output), advancing i.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    // Expects i below the size of s. For C2 A0 the lead gives 2 and the next byte 0x20, so (2 <<
    // 6) | 0x20 is 0xA0, the no-break space.
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Keeps the loop below from reading past the end if the text stops inside a sequence.
    if (i + len > s.size()) len = 1;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

// The characters with Unicode's White_Space property; the zero-width space U+200B is not one of
// them.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Tells form_decode that the "%" before it is an ordinary character.
    return -1;
}

// Form decoding of one name or value: "+" is a blank, "%XX" a byte, any
// other "%" stays; the bytes are then read as UTF-8.
std::string form_decode(std::string_view raw) {
    // Bytes are collected first because one character may span several escapes: "%C3%A9" is valid
    // only once both bytes are together. A "%" with fewer than two characters after it stays as it
    // is.
    std::string bytes;
    bytes.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < raw.size() && hex_value(raw[i + 1]) >= 0 &&
                   hex_value(raw[i + 2]) >= 0) {
            bytes += static_cast<char>(hex_value(raw[i + 1]) * 16 + hex_value(raw[i + 2]));
            // Steps over the two digits, so decoded text is not decoded again: "%2541" gives
            // "%41", not "A".
            i += 2;
        } else {
            bytes += c;
        }
    }
    return utf8_lossy(bytes);
}

}  // namespace

// Runs of white space count as one gap, and gaps at either end add no empty word. Blank text gives
// an empty list.
std::vector<std::string> split_white_space(std::string_view text) {
    const std::string valid = utf8_lossy(std::string(text));
    std::vector<std::string> words;
    std::string word;
    std::size_t i = 0;
    while (i < valid.size()) {
        const std::size_t start = i;
        if (is_white_space(next_code_point(valid, i))) {
            if (!word.empty()) words.push_back(std::move(word));
            // Needed after the move, which leaves the string valid but with unspecified content.
            word.clear();
        } else {
            word.append(valid, start, i - start);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Splits before decoding, so an escaped "&" or "=" stays within its value. "a=1&&b" gives (a, 1)
// and (b, empty). Order and repeated names are kept.
QueryPairs parse_form(std::string_view query) {
    QueryPairs pairs;
    std::size_t pos = 0;
    while (pos <= query.size()) {
        auto amp = query.find('&', pos);
        if (amp == std::string_view::npos) amp = query.size();
        const std::string_view piece = query.substr(pos, amp - pos);
        // Moves one past the end after the last piece, which is what ends the loop, also for an
        // empty query.
        pos = amp + 1;
        if (piece.empty()) continue;
        // Only the first "=" separates: "k=x=y" has the value "x=y".
        const auto eq = piece.find('=');
        if (eq == std::string_view::npos) pairs.emplace_back(form_decode(piece), std::string());
        else pairs.emplace_back(form_decode(piece.substr(0, eq)), form_decode(piece.substr(eq + 1)));
    }
    return pairs;
}

// No value means the request is not the awaited return; an empty list means the path matched but
// carried no parameters. The words after the target, such as the HTTP version, are not looked at.
std::optional<QueryPairs> return_query(std::string_view request_line, std::string_view path) {
    const auto words = split_white_space(request_line);
    if (words.size() < 2 || words[0] != "GET") return std::nullopt;
    const std::string_view target = words[1];
    const auto question = target.find('?');
    const std::string_view target_path = target.substr(0, question);
    // Compared as sent, without percent-decoding, and in full: neither a longer path nor a
    // trailing slash matches.
    if (target_path != path) return std::nullopt;
    if (question == std::string_view::npos) return QueryPairs{};
    return parse_form(target.substr(question + 1));
}

// The first pair with the name wins when it is repeated; a name present without a value gives an
// empty string, not nullopt.
std::optional<std::string> query_param(const QueryPairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return std::nullopt;
}

// The state must be present and equal. The issuer may be missing, but when it is sent it must
// match too.
bool return_checked(const QueryPairs& pairs, std::string_view state, std::string_view issuer) {
    const auto got_state = query_param(pairs, "state");
    if (!got_state || *got_state != state) return false;
    const auto got_iss = query_param(pairs, "iss");
    return !got_iss || *got_iss == issuer;
}

// --- Answering -------------------------------------------------------------

std::string response_text(std::string_view status, std::string_view body) {
    std::string out;
    out.reserve(400 + body.size());
    out.append("HTTP/1.1 ").append(status).append("\r\n");
    out.append("content-type: text/html; charset=utf-8\r\n");
    // Counts bytes, not characters, as HTTP requires; a page with non-ASCII text depends on this.
    out.append("content-length: ").append(std::to_string(body.size())).append("\r\n");
    out.append("cache-control: no-store\r\n");
    out.append("referrer-policy: no-referrer\r\n");
    // Matches what loopback_page builds: the logo is a data: image and the style sits in the page.
    // A script, font or outside image added there would be blocked by the browser until this line
    // allows it.
    out.append("content-security-policy: default-src 'none'; img-src data:; style-src 'unsafe-inline'\r\n");
    out.append("x-content-type-options: nosniff\r\n");
    out.append("connection: close\r\n");
    out.append("\r\n");
    out.append(body);
    return out;
}

std::string_view page_css() {
    // Static storage, so the returned view stays valid after the call.
    static constexpr std::string_view kCss =
        ":root{--bg:#f4f6f8;--card:#fff;--line:#dde3ea;--fg:#13202c;--muted:#5b6b7b;--link:#0d6b63}"
        "@media (prefers-color-scheme:dark){:root{--bg:#101418;--card:#171c22;--line:#28313b;"
        "--fg:#e6edf4;--muted:#9aa8b6;--link:#5fd3c3}}"
        "a{color:var(--link);font-weight:600;text-underline-offset:2px}"
        ":focus-visible{outline:2px solid var(--link);outline-offset:2px}"
        "*{box-sizing:border-box}"
        "body{font:15px/1.5 system-ui,-apple-system,\"Segoe UI\",sans-serif;margin:0;"
        "background:var(--bg);color:var(--fg);min-height:100vh;display:flex;align-items:center;"
        "justify-content:center;padding:32px 16px}"
        "main{width:100%;max-width:500px}"
        ".card{background:var(--card);border:1px solid var(--line);border-radius:14px;"
        "padding:28px 32px;display:flex;flex-direction:column;gap:16px}"
        ".brand{display:flex;justify-content:center}"
        ".brand img{width:64px;height:64px;display:block}"
        "h1{font-size:19px;font-weight:600;margin:0;text-align:center;text-wrap:balance}"
        "p{margin:0;text-align:center;color:var(--muted)}"
        "@media (max-width:420px){.card{padding:22px 18px}}";
    return kCss;
}

// Encoded once, on first use; the initialisation of a local static is thread-safe, so simultaneous
// first calls are fine.
const std::string& logo_base64() {
    static const std::string text = [] {
        const std::string_view png = logo_png();
        // Four characters for each started group of three bytes, plus one for the terminating NUL
        // that EVP_EncodeBlock writes. Ten bytes need 4 * 4 + 1 = 17; the resize below takes the
        // NUL off again.
        std::string out(4 * ((png.size() + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(png.data()),
                                      static_cast<int>(png.size()));
        out.resize(static_cast<std::size_t>(n));
        return out;
    }();
    return text;
}

// Heading and paragraph are inserted as given, so they have to be ready HTML, with any special
// characters already escaped.
std::string loopback_page(std::string_view heading, std::string_view paragraph) {
    std::string page;
    page.reserve(logo_base64().size() + page_css().size() + 600);
    page.append("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">");
    page.append("<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">");
    page.append("<meta name=\"color-scheme\" content=\"light dark\"><title>Pennyfold</title><style>");
    page.append(page_css());
    page.append("</style></head><body><main><div class=\"card\"><div class=\"brand\">");
    page.append("<img src=\"data:image/png;base64,").append(logo_base64()).append("\" alt=\"Orvane\">");
    page.append("</div><h1>").append(heading).append("</h1><p>").append(paragraph);
    page.append("</p></div></main></body></html>");
    return page;
}

// --- The listener ----------------------------------------------------------

using asio::ip::tcp;

namespace {

struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)), deadline(socket.get_executor()) {}
    tcp::socket socket;
    asio::steady_timer deadline;
    std::array<char, kHeadLimit> head{};
    // Bytes of head received so far. Zero marks a connection as silent, which start looks for when
    // it has to make room.
    std::size_t filled = 0;
    unsigned deadline_round = 0;  // a deadline that fired late finds a newer round
    // Set by the deadline before it closes the socket, so the read handler can tell a time-out
    // from a peer that ended its request.
    bool expired = false;
    // The answer on this connection is the page that ends the wait.
    bool final = false;
    // Lives here because asio does not copy the buffer; it must stay unchanged until the write has
    // completed.
    std::string out;
};
using ConnectionPtr = std::shared_ptr<Connection>;

// Searches everything received, not just the newest piece, because the four characters may be
// split over two reads.
bool has_blank_line(const Connection& c) {
    return c.filled >= 4 && std::string_view(c.head.data(), c.filled).find("\r\n\r\n") != std::string_view::npos;
}

}  // namespace

// Every handler takes the lock first; a closed state ignores whatever
// completes afterwards. Connections are read side by side: a local program
// that opens connections and sends nothing cannot hold the browser's return
// behind them.
struct Listener::State : std::enable_shared_from_this<State> {
    // Connections read at the same time; past this one is dropped to make
    // room: the oldest that has sent nothing yet, else the oldest. A flood of
    // idle ones must then open hundreds of connections within the moment a
    // browser takes between its connect and its request to push that out,
    // and one that has begun its request is never pushed out by them.
    // Each costs one head buffer (8 KiB) and holds at most the head limit.
    static constexpr std::size_t kMaxOpen = 512;

    explicit State(std::chrono::milliseconds limit)
        : acceptor(pf::runtime::io()), retry(pf::runtime::io()), head_limit(limit) {}

    // Guards everything below. The methods other than written and close expect it to be held
    // already, and it must not be taken twice by one thread.
    std::mutex m;
    bool closed = false;
    bool answering = false;  // a page was chosen: no further request is judged
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    std::vector<ConnectionPtr> conns;  // in the order they were accepted
    Judge judge;
    std::function<void()> returned;
    std::chrono::milliseconds head_limit;

    // Handlers that were already queued when their connection was dropped find it missing here and
    // stop.
    bool open(const ConnectionPtr& c) const { return std::find(conns.begin(), conns.end(), c) != conns.end(); }

    // The only place where a connection leaves the list. Raising the round disarms a deadline
    // handler that is already queued and can no longer be cancelled.
    void drop(const ConnectionPtr& c) {
        c->deadline.cancel();
        ++c->deadline_round;
        std::error_code ignored;
        c->socket.close(ignored);
        conns.erase(std::remove(conns.begin(), conns.end(), c), conns.end());
    }

    void accept_next() {
        // One accept is pending at a time and the handler starts the next. The captured pointer
        // keeps the state alive even when the Listener is gone.
        acceptor.async_accept([self = shared_from_this()](std::error_code ec, tcp::socket socket) {
            std::lock_guard<std::mutex> g(self->m);
            if (self->closed || self->answering) return;
            if (ec) {
                // A failed accept is dropped; a short pause keeps a lasting
                // failure (no descriptors left) from spinning.
                self->retry.expires_after(std::chrono::milliseconds(20));
                // The error code can be ignored: the timer is cancelled only after closed has been
                // set, and that is checked here.
                self->retry.async_wait([self](std::error_code) {
                    std::lock_guard<std::mutex> g2(self->m);
                    if (!self->closed && !self->answering) self->accept_next();
                });
                return;
            }
            self->start(std::move(socket));
            self->accept_next();
        });
    }

    // Limits a whole phase, not a single read: read_more does not renew it, so a peer sending byte
    // by byte gains no time. Rounds in a normal run: reading is armed as 1, head_done raises it to
    // 2 and arms writing as 3, so a late handler of round 1 does nothing.
    void arm_deadline(const ConnectionPtr& c) {
        const unsigned round = ++c->deadline_round;
        c->deadline.expires_after(head_limit);
        c->deadline.async_wait([self = shared_from_this(), c, round](std::error_code ec) {
            if (ec) return;  // cancelled
            std::lock_guard<std::mutex> g(self->m);
            if (self->closed || !self->open(c) || c->deadline_round != round) return;
            c->expired = true;
            std::error_code ignored;
            // Closing the socket makes the pending read or write complete with an error, and that
            // handler drops the connection. For the final page, written therefore still runs and
            // ends the wait.
            c->socket.close(ignored);
        });
    }

    void start(tcp::socket socket) {
        // Makes room before adding, so the list never grows beyond kMaxOpen.
        if (conns.size() >= kMaxOpen) {
            auto silent = std::find_if(conns.begin(), conns.end(), [](const ConnectionPtr& c) { return c->filled == 0; });
            drop(silent != conns.end() ? *silent : conns.front());
        }
        auto c = std::make_shared<Connection>(std::move(socket));
        conns.push_back(c);
        arm_deadline(c);
        read_more(c);
    }

    void read_more(const ConnectionPtr& c) {
        // A full buffer without a blank line is judged as it stands; the request line is at its
        // start.
        if (c->filled >= kHeadLimit) return head_done(c);
        c->socket.async_read_some(
            asio::buffer(c->head.data() + c->filled, kHeadLimit - c->filled),
            [self = shared_from_this(), c](std::error_code ec, std::size_t n) {
                std::lock_guard<std::mutex> g(self->m);
                if (self->closed || !self->open(c)) return;
                if (c->expired) {
                    // No whole head in time: dropped without an answer.
                    return self->drop(c);
                }
                // A peer that stopped sending is not dropped at once: what has arrived goes to the
                // judge, and an answer is tried.
                if (ec || n == 0) return self->head_done(c);
                c->filled += n;
                if (has_blank_line(*c)) return self->head_done(c);
                self->read_more(c);
            });
    }

    void head_done(const ConnectionPtr& c) {
        c->deadline.cancel();
        ++c->deadline_round;
        if (answering) return drop(c);  // the return was already taken
        const std::string head(c->head.data(), c->filled);
        const std::string line = request_line_of(head);
        // Runs with the lock held, so the judge must not call close or serve on this listener, and
        // while it works no other connection moves on. Without a judge every request counts as
        // turned down.
        std::optional<std::string> page = judge ? judge(line, head) : std::nullopt;
        c->final = page.has_value();
        // Any other request gets an empty not-found answer, and the wait continues.
        c->out = page ? response_text(kOk, *page) : response_text(kNotFound, "");
        if (c->final) {
            // One return is all the wait needs: the other connections go now.
            answering = true;
            // Loops over a copy because drop erases from conns.
            for (const auto& other : std::vector<ConnectionPtr>(conns))
                if (other != c) drop(other);
        }
        // A peer that does not take the answer cannot hold the wait up: the
        // same limit applies to writing, and a failed write counts as sent.
        arm_deadline(c);
        // The handler holds c, and with it the buffer. asio does not run it inside this call, so
        // written can take the lock that is still held here.
        asio::async_write(c->socket, asio::buffer(c->out),
                          [self = shared_from_this(), c](std::error_code, std::size_t) {
                              self->written(c);
                          });
    }

    void written(const ConnectionPtr& c) {
        // Declared outside the locked block so that both callbacks are called and destroyed after
        // the lock is released. returned may therefore call close, which finds the state closed
        // and does nothing.
        std::function<void()> done;
        Judge old_judge;
        {
            std::lock_guard<std::mutex> g(m);
            if (closed || !open(c)) return;
            std::error_code ignored;
            // Ends the sending side first, so the browser sees a proper end of the answer before
            // the socket closes.
            c->socket.shutdown(tcp::socket::shutdown_send, ignored);
            drop(c);
            if (!c->final) return;
            // Set under the lock together with taking the callback, so returned runs at most once.
            closed = true;
            acceptor.close(ignored);
            retry.cancel();
            done = std::move(returned);
            old_judge = std::move(judge);
        }
        if (done) done();
    }

    // Ends the wait from outside: returned is not called, and open connections go without an
    // answer. A second call, or one after the page was written, has no effect.
    void close() {
        Judge old_judge;
        std::function<void()> old_returned;
        {
            std::lock_guard<std::mutex> g(m);
            if (closed) return;
            closed = true;
            std::error_code ignored;
            acceptor.close(ignored);
            retry.cancel();
            for (const auto& c : std::vector<ConnectionPtr>(conns)) drop(c);
            old_judge = std::move(judge);
            old_returned = std::move(returned);
        }
        // The user's callbacks are released outside the lock: their captures
        // may run clean-up of their own.
    }
};

Listener::Listener(std::shared_ptr<State> state, std::uint16_t port) : state_(std::move(state)), port_(port) {}

// Handlers still pending keep the State alive beyond this point, but find it closed.
Listener::~Listener() { close(); }

Outcome<std::shared_ptr<Listener>> Listener::bind(std::chrono::milliseconds head_limit) {
    auto state = std::make_shared<State>(head_limit);
    std::error_code ec;
    // Port 0 lets the system pick a free one, read back below through local_endpoint. The loopback
    // address keeps other machines from connecting.
    const tcp::endpoint where(asio::ip::address_v4::loopback(), 0);
    state->acceptor.open(where.protocol(), ec);
    if (!ec) state->acceptor.bind(where, ec);
    // From here on the system queues connections, so the port can be given out before serve is
    // called; they are picked up once it is.
    if (!ec) state->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return Outcome<std::shared_ptr<Listener>>::fail(kFailed, ec.message());
    const tcp::endpoint local = state->acceptor.local_endpoint(ec);
    if (ec) return Outcome<std::shared_ptr<Listener>>::fail(kFailed, ec.message());
    return Outcome<std::shared_ptr<Listener>>::ok(
        std::shared_ptr<Listener>(new Listener(std::move(state), local.port())));
}

// Meant to be called once: a second call would replace the callbacks and start another accept
// chain. After close it does nothing, and returned is never called.
void Listener::serve(Judge judge, std::function<void()> returned) {
    std::lock_guard<std::mutex> g(state_->m);
    if (state_->closed) return;
    state_->judge = std::move(judge);
    state_->returned = std::move(returned);
    state_->accept_next();
}

void Listener::close() { state_->close(); }

// --- Time limits -----------------------------------------------------------

namespace {
// Guards g_limits; readers receive a copy, so a later change does not touch a wait that already
// has its limits.
std::mutex g_limits_mutex;
ReturnLimits g_limits;
}  // namespace

ReturnLimits return_limits() {
    std::lock_guard<std::mutex> g(g_limits_mutex);
    return g_limits;
}

void set_return_limits_for_tests(const ReturnLimits& limits) {
    std::lock_guard<std::mutex> g(g_limits_mutex);
    g_limits = limits;
}

}  // namespace pf::vault::loopback
