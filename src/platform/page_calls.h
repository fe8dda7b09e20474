// What a page's message to the shell means, shared by both backends: a shell
// command ({"k":"invoke","n":name,"a":{...}}) goes to the command handler
// after the caller check; a platform operation ({"k":"op","n":op,"a":{...}})
// is checked against the grants and then carried out by the backend.
#pragma once
#include <optional>
#include <string>

#include "platform/grants.h"
#include "platform/platform.h"

namespace pf::platform::detail {

class PageHost {
public:
    virtual ~PageHost() = default;
    virtual const Json& grants() const = 0;
    // The command handler's answer: false when it does not take the name.
    virtual bool dispatch_command(const CommandCall& call, ReplyPtr reply) = 0;
    // target: a window label, or nullopt for every window.
    virtual void deliver_event(const std::optional<std::string>& target, const std::string& event,
                               const Json& payload, const std::string& source_label) = 0;
    // Empty on success, else the error text.
    virtual std::string show_notification(const std::string& title, const std::string& body) = 0;
    // from: where the press was, in the page's screen coordinates (logical
    // pixels), when the page says; else the pointer's position now.
    virtual std::string start_dragging(const std::string& label,
                                       std::optional<std::pair<int, int>> from) = 0;
    virtual std::string toggle_maximize(const std::string& label) = 0;
};

void handle_page_message(PageHost& host, const Caller& caller, const Json& message, ReplyPtr reply);

// Runs the shell's command handler; an exception it lets out rejects the call.
bool run_command_handler(const CommandHandler& handler, const CommandCall& call, const ReplyPtr& reply);

// Event names: letters, digits, '-', '/', ':' and '_'.
bool valid_event_name(const std::string& name);

}  // namespace pf::platform::detail
