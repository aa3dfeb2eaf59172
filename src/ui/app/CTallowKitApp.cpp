#include "ui/app/CTallowKitApp.h"

#include "ui/app/LanguageSettings.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/platform/UiResources.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit {
namespace {

CTallowKitApp* instance = nullptr;

// For start-up measurements: end the run as soon as the window has been shown.
void ExitWhenShownIfAsked(CTallowKitDlg& dialog) {
    const char* flag = std::getenv("KIT_EXIT_WHEN_SHOWN");
    if (flag == nullptr || std::strcmp(flag, "1") != 0) {
        return;
    }
    QTimer::singleShot(0, &dialog, [&dialog] {
        std::puts("kit: main window shown");
        std::fflush(stdout);
        dialog.done(0);
    });
}

} // namespace

CTallowKitApp::CTallowKitApp(const ModelProfile& modelProfile)
    : profile(modelProfile), config_(std::make_unique<KeyConfig>()) {
    instance = this;
}

CTallowKitApp::~CTallowKitApp() {
    if (instance == this) {
        instance = nullptr;
    }
}

CTallowKitApp& CTallowKitApp::Instance() { return *instance; }

void CTallowKitApp::InitInstance() {
    UiResources::SetModel(profile.model);
    selection.Reset();
    config_->ResetKeys(profile.recordCount, profile.layerCount);
    config_->ResetCardTracks();
    config_->ResetVoiceSet();

    // The tables take the platform's default set, before the stored choice is applied.
    const StringSet systemSet = UiResources::SystemDefaultSet();
    catalogue_ = KeyValueCatalogue::ForStringSet(systemSet);

    const auto stored = LanguageSettings(profile.settingsFolder).Read();
    UiResources::SetInterfaceSet(stored ? UiResources::SetForLanguageId(*stored) : systemSet);
}

int CTallowKitApp::Run() {
    CTallowKitDlg dialog(*this);
    ExitWhenShownIfAsked(dialog);
    return dialog.DoModal();
}

} // namespace kit
