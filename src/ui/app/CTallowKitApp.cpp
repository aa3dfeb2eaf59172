#include "ui/app/CTallowKitApp.h"

#include "ui/app/LanguageSettings.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/LanguageCommands.h"
#include "ui/platform/UiResources.h"
#include "ui/setting/BoardPreparation.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit {
namespace {

CTallowKitApp* instance = nullptr;

// For start-up measurements: end the run as soon as the window has been painted once.
class ExitWhenShown : public QObject {
public:
    explicit ExitWhenShown(CTallowKitDlg& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, &dialog_, [this] {
                // The size and the number of controls, for the start-up benchmark's yardstick.
                std::printf("kit: main window shown %dx%d %d controls\n", dialog_.width(), dialog_.height(),
                            static_cast<int>(dialog_.findChildren<QWidget*>().size()));
                std::fflush(stdout);
                dialog_.done(0);
            });
        }
        return false;
    }

private:
    CTallowKitDlg& dialog_;
    bool done_ = false;
};

void ExitWhenShownIfAsked(CTallowKitDlg& dialog) {
    const char* flag = std::getenv("KIT_EXIT_WHEN_SHOWN");
    if (flag != nullptr && std::strcmp(flag, "1") == 0) {
        new ExitWhenShown(dialog);
    }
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

CTallowKitApp& CTallowKitApp::Instance() {
    return *instance;
}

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
    // After a language switch: the configuration the previous instance had.
    TakeHandOverAtStart(dialog);
    ExitWhenShownIfAsked(dialog);
    PrepareBoardWhenIdle(*this, dialog);
    return dialog.DoModal();
}

} // namespace kit
