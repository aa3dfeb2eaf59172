#pragma once
// The application object: for the life of the process it owns the one configuration, its
// history, the editing selection and the key name tables, and every window reaches them
// through it.
#include "model/ConfigHistory.h"
#include "model/KeyConfig.h"
#include "model/KeyValueCatalogue.h"
#include "model/ModelProfile.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

class CTallowKitApp {
public:
    explicit CTallowKitApp(const ModelProfile& profile);
    ~CTallowKitApp();
    CTallowKitApp(const CTallowKitApp&) = delete;
    CTallowKitApp& operator=(const CTallowKitApp&) = delete;

    // Resets the configuration, fills the key name tables in the system's default set and
    // then applies the language stored in Language.ini (the tables keep the default set).
    void InitInstance();

    const ModelProfile& profile;
    EditSelection selection;
    KeyConfig& Config() { return *config_; }
    const KeyValueCatalogue& Catalogue() const { return catalogue_; }

    // Runs `change` on the configuration as one step of the history (none when it changed
    // nothing). Every change the user makes goes through here; saving, writing the keyboard
    // and the start-up state do not.
    template <class Change> void Edit(StepLabel label, Change&& change) {
        history_.Begin(*config_);
        std::forward<Change>(change)(*config_);
        if (history_.Commit(*config_, std::move(label))) {
            NotifyHistory();
        }
    }
    const ConfigHistory& History() const { return history_; }
    // Take back the newest step or make the last one taken back again; each returns the key
    // records it changed, for the window to redraw.
    std::vector<int> Undo();
    std::vector<int> Redo();
    // Called whenever what Undo and Redo would do changes (the window greys its items).
    void SetHistoryListener(std::function<void()> listener) { historyListener_ = std::move(listener); }

private:
    void NotifyHistory() const;

    std::unique_ptr<KeyConfig> config_;
    ConfigHistory history_;
    std::function<void()> historyListener_;
    KeyValueCatalogue catalogue_;
};

} // namespace kit
