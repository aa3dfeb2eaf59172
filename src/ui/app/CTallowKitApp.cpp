#include "ui/app/CTallowKitApp.h"

#include "ui/app/LanguageSettings.h"
#include "ui/platform/UiResources.h"

namespace kit {

// Keeps a reference, not a copy, so the ModelProfile must outlive this object.
CTallowKitApp::CTallowKitApp(const ModelProfile& modelProfile)
    : profile(modelProfile), config_(std::make_unique<KeyConfig>()) {}

CTallowKitApp::~CTallowKitApp() = default;

void CTallowKitApp::InitInstance() {
    UiResources::SetModel(profile.model);
    selection.Reset();
    config_->ResetKeys(profile.recordCount, profile.layerCount);
    config_->ResetCardTracks();
    config_->ResetVoiceSet();
    history_.Clear(); // every process starts with nothing to undo, a language switch too

    // The tables take the platform's default set, before the stored choice is applied.
    const StringSet systemSet = UiResources::SystemDefaultSet();
    catalogue_ = KeyValueCatalogue::ForStringSet(systemSet);

    const auto stored = LanguageSettings(profile.settingsFolder).Read();
    UiResources::SetInterfaceSet(stored ? UiResources::SetForLanguageId(*stored) : systemSet);
}

std::vector<int> CTallowKitApp::Undo() {
    std::vector<int> keys = history_.Undo(*config_);
    NotifyHistory();
    return keys;
}

std::vector<int> CTallowKitApp::Redo() {
    std::vector<int> keys = history_.Redo(*config_);
    NotifyHistory();
    return keys;
}

void CTallowKitApp::NotifyHistory() const {
    if (historyListener_) {
        historyListener_();
    }
}

} // namespace kit
