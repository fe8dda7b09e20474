/*
 * Sends a tool call as a JSON-RPC request over HTTP and turns the answer into a result or a fault.
 * call_tool gets an access token, sends the call, and on a 401 asks for another token and sends
 * once more. send_tool_call takes the body as it arrives, either as an event stream that
 * AnswerLines searches for the message with the request's id, or as one JSON text; tool_outcome_of
 * then reads the message. A ToolOutcome that is ok but holds none means the token was refused,
 * which differs from a result that is JSON null.
 */
#include "vault/tool_client.h"

#include <atomic>
#include <optional>
#include <string_view>

#include "vault/faults.h"
#include "vault/http_client.h"
#include "vault/strict_json.h"
#include "vault/token_provider.h"

namespace pf::vault {
namespace {

std::atomic<std::uint64_t> g_rpc_id{1};

// Length of a Unicode white-space character at the start (or 0).
size_t space_at(const std::string& s, size_t i) {
    // Bytes are compared as unsigned, since a plain char may be signed and would then never equal
    // 0xC2. The index i must lie inside s.
    auto u = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = u(i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c == 0xC2 && i + 1 < s.size() && (u(i + 1) == 0x85 || u(i + 1) == 0xA0)) return 2;
    if (i + 2 < s.size()) {
        unsigned a = c, b = u(i + 1), d = u(i + 2);
        if (a == 0xE1 && b == 0x9A && d == 0x80) return 3;                 // U+1680
        // U+2000 to U+200A, U+2028, U+2029 and U+202F; the bytes E2 80 83, for one, are U+2003.
        if (a == 0xE2 && b == 0x80 && (d <= 0x8A || d == 0xA8 || d == 0xA9 || d == 0xAF)) return 3;
        if (a == 0xE2 && b == 0x81 && d == 0x9F) return 3;                 // U+205F
        if (a == 0xE3 && b == 0x80 && d == 0x80) return 3;                 // U+3000
    }
    return 0;
}

size_t space_before(const std::string& s, size_t end) {
    for (size_t len = 1; len <= 3 && len <= end; ++len) {
        size_t start = end - len;
        // A continuation byte cannot begin a character. For an ending of E2 80 83, length 1 finds
        // no space in 83, length 2 would start at 80 and is skipped, and length 3 matches.
        if (len > 1 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) continue;
        if (space_at(s, start) == len) return len;
    }
    return 0;
}

std::string trim_unicode(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e) {
        size_t n = space_at(s, b);
        if (!n || b + n > e) break;
        b += n;
    }
    while (e > b) {
        size_t n = space_before(s, e);
        if (!n || e - n < b) break;
        e -= n;
    }
    return s.substr(b, e - b);
}

bool id_matches(const Json& message, std::uint64_t id) {
    auto it = message.find("id");
    if (it == message.end()) return false;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>() == id;
    // The sign is tested before the cast, as -1 would otherwise become the largest 64-bit value.
    if (it->is_number_integer()) return it->get<std::int64_t>() >= 0 && static_cast<std::uint64_t>(it->get<std::int64_t>()) == id;
    return false;
}

bool is_event_stream(const std::string& content_type) {
    return content_type.find("text/event-stream") != std::string::npos;
}

// Finds the answer to one request among an event stream's data lines as the
// stream arrives: only the line under way is kept, and reading ends at the
// answer, since a server may keep the stream open after it.
class AnswerLines {
public:
    explicit AnswerLines(std::uint64_t id) : id_(id) {}

    // Takes the next piece of the body; true once the answer is found.
    bool feed(std::string_view piece) {
        size_t at = 0;
        // A piece may end in the middle of a line, so its tail waits in pending_ for the next one:
        // "da" followed by "ta: 1" and a line feed is taken as one line.
        while (!found_ && at <= piece.size()) {
            const size_t lf = piece.find('\n', at);
            if (lf == std::string_view::npos) {
                pending_.append(piece.substr(at));
                break;
            }
            pending_.append(piece.substr(at, lf - at));
            // Stripped only after joining, because the CR and the LF may come in different pieces.
            if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
            take_line();
            at = lf + 1;
        }
        return found_.has_value();
    }
    // The body has ended: a last line without a line feed counts as it is.
    void finish() {
        if (!found_ && !pending_.empty()) take_line();
    }
    std::optional<Json> take() { return std::move(found_); }

private:
    void take_line() {
        // "data:" is plain ASCII, so it can be looked for before invalid
        // UTF-8 is replaced.
        if (pending_.size() >= 5 && pending_.compare(0, 5, "data:") == 0) {
            if (auto value = parse_json(trim_unicode(utf8_lossy(pending_.substr(5))))) {
                // Notifications, requests from the server and answers to other ids are passed
                // over. Each data line is parsed alone, so a message has to stand whole on one
                // line.
                if (value->is_object() && !value->empty() && id_matches(*value, id_) &&
                    (value->contains("result") || value->contains("error")))
                    found_ = std::move(value);
            }
        }
        pending_.clear();
    }

    std::uint64_t id_;
    std::string pending_;
    std::optional<Json> found_;
};

}  // namespace

std::uint64_t peek_rpc_id() { return g_rpc_id.load(); }

std::optional<Json> find_event_stream_message(const std::string& text, std::uint64_t id) {
    AnswerLines lines(id);
    lines.feed(text);
    lines.finish();
    return lines.take();
}

ToolOutcome send_tool_call(const std::string& base, const std::string& access, const std::string& tool,
                           const Json& arguments) {
    const std::uint64_t id = g_rpc_id.fetch_add(1);
    const Json body = {{"id", id},
                       {"jsonrpc", "2.0"},
                       {"method", "tools/call"},
                       {"params", {{"arguments", arguments}, {"name", tool}}}};
    HttpRequest request;
    request.url = base + "/mcp";
    request.headers = {{"authorization", "Bearer " + access},
                       {"accept", "application/json, text/event-stream"},
                       {"mcp-protocol-version", "2025-06-18"},
                       {"content-type", "application/json"}};
    request.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    request.late_answer_fault = kAnswerTimedOut;
    // These statuses are judged below by their number alone, so their bodies are not needed; a 400
    // or 404 is read, since it may carry an error object.
    request.read_body = [](long status) {
        return !(status == 429 || status == 401 || status == 403 || status == 421 || status >= 500);
    };
    // The body is taken as it comes: an event stream line by line, ending at
    // the answer; one JSON message whole (the HTTP client caps its size).
    std::optional<AnswerLines> lines;
    std::string whole;
    request.on_body = [&](const HttpResponse& head, std::string_view piece) {
        if (is_event_stream(head.content_type)) {
            if (!lines) lines.emplace(id);
            return lines->feed(piece);
        }
        whole.append(piece);
        return false;
    };
    auto result = post_with_retries(request);
    if (!result.is_ok()) return ToolOutcome::fail(result.error());
    const HttpResponse& response = result.value();
    const long status = response.status;
    if (status == 429) return ToolOutcome::fail(kBusy);
    if (status == 401) return ToolOutcome::ok(std::nullopt);
    if (status == 403 || status == 421 || status >= 500) return ToolOutcome::fail(kUnavailableNow);
    std::optional<Json> message;
    if (is_event_stream(response.content_type)) {
        // No piece of the body came, so on_body never made the reader; an empty one gives no
        // message and the call ends as unreadable.
        if (!lines) lines.emplace(id);
        lines->finish();
        message = lines->take();
    } else {
        message = parse_json(utf8_lossy(std::move(whole)));
    }
    return tool_outcome_of(message, status);
}

ToolOutcome tool_outcome_of(const std::optional<Json>& message, long status) {
    if (!message)
        return ToolOutcome::fail("unavailable: Orvane's answer could not be read (" + std::to_string(status) + ")");
    if (!message->is_object()) return ToolOutcome::ok(Json(nullptr));
    // An error member decides even beside a result, and even when it is null or a string; only an
    // object with a text message supplies its own words.
    if (auto err = message->find("error"); err != message->end()) {
        if (err->is_object()) {
            auto m = err->find("message");
            if (m != err->end() && m->is_string()) return ToolOutcome::fail(kFailed, m->get<std::string>());
        }
        return ToolOutcome::fail("failed: Orvane refused the call");
    }
    auto r = message->find("result");
    // Without a result the value is JSON null inside a filled optional, so call_tool does not take
    // it for a refused token.
    return ToolOutcome::ok(r != message->end() ? *r : Json());
}

Outcome<Json> call_tool(const std::string& base, const std::string& tool, const Json& arguments) {
    auto token = valid_access_token(base, std::nullopt);
    if (!token.is_ok()) return Outcome<Json>::fail(token.error());
    ToolOutcome first = send_tool_call(base, token.value(), tool, arguments);
    if (!first.is_ok()) return Outcome<Json>::fail(first.error());
    if (first.value()) return Outcome<Json>::ok(std::move(*first.value()));
    // Passing the refused token makes valid_access_token ignore the expiry time: it returns a
    // different token if one has been stored since, or renews.
    auto renewed = valid_access_token(base, token.value());
    if (!renewed.is_ok()) return Outcome<Json>::fail(renewed.error());
    ToolOutcome second = send_tool_call(base, renewed.value(), tool, arguments);
    if (!second.is_ok()) return Outcome<Json>::fail(second.error());
    if (second.value()) return Outcome<Json>::ok(std::move(*second.value()));
    return Outcome<Json>::fail(kRenewedRefused);
}

}  // namespace pf::vault
