// What a page's message to the shell means, shared by both backends: a shell
// command ({"k":"invoke","n":name,"a":{...}}) goes to the command handler
// after the caller check; a platform operation ({"k":"op","n":op,"a":{...}})
// is checked against the grants and then carried out by the backend.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/grants.h"
#include "platform/platform.h"

namespace pf::platform::detail {

// A window call for a label no live window has fails with this.
inline constexpr const char* kNoSuchWindow = "no such window";

class PageHost {
public:
    virtual ~PageHost() = default;
    virtual const Json& grants() const = 0;
    // The command handler's answer: false when it does not take the name.
    virtual bool dispatch_command(const CommandCall& call, ReplyPtr reply) = 0;
    // target: a window label, or nullopt for every window.
    virtual void deliver_event(const std::optional<std::string>& target, const std::string& event,
                               const Json& payload, const std::string& source_label) = 0;
    virtual Outcome<void> show_notification(const std::string& title, const std::string& body) = 0;
    // from: where the press was, in the page's screen coordinates (logical
    // pixels), when the page says; else the pointer's position now.
    virtual Outcome<void> start_dragging(const std::string& label, std::optional<std::pair<int, int>> from) = 0;
    virtual Outcome<void> toggle_maximize(const std::string& label) = 0;
};

// The most a page's message may hold, as JSON text, and how deeply its
// objects and arrays may nest: the shell copies a message more than once,
// and each level of nesting costs stack.
inline constexpr std::size_t kMaxPageMessageBytes = 4u << 20;
inline constexpr int kMaxPageMessageDepth = 128;

struct PageMessage {
    Json value;         // null when the text is not JSON
    std::string fault;  // non-empty: the message is refused with this text
};

// Reads a message as the web view hands it over (JSON text).
PageMessage read_page_message(std::string_view text);

// The fault of a message over kMaxPageMessageBytes.
std::string page_message_too_large();

void handle_page_message(PageHost& host, const Caller& caller, const Json& message, ReplyPtr reply);

// Runs the shell's command handler; an exception it lets out rejects the call.
bool run_command_handler(const CommandHandler& handler, const CommandCall& call, const ReplyPtr& reply);

// Event names: letters, digits, '-', '/', ':' and '_'.
bool valid_event_name(const std::string& name);

}  // namespace pf::platform::detail
