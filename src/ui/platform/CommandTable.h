#pragma once
// Menu, toolbar and button commands by number: one table from command ID to handler, so that
// a window's commands can be added without touching the window.
#include <functional>
#include <map>

namespace kit {

class CommandTable {
public:
    using Handler = std::function<void()>;

    // Replaces any handler the command had.
    void Set(int command, Handler handler) { handlers_[command] = std::move(handler); }
    void Remove(int command) { handlers_.erase(command); }
    bool Has(int command) const { return handlers_.count(command) != 0; }
    // Runs the command's handler; false when it has none (the command does nothing).
    bool Dispatch(int command) const {
        const auto found = handlers_.find(command);
        if (found == handlers_.end() || !found->second) {
            return false;
        }
        const Handler handler = found->second; // the handler may replace itself
        handler();
        return true;
    }

private:
    std::map<int, Handler> handlers_;
};

} // namespace kit
