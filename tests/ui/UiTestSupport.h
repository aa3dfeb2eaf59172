#pragma once
// Shared pieces of the window tests: an application object with its main dialog for one model
// and one interface language, and helpers to let posted messages run.
#include "device/CTallowInterface.h"
#include "device/DeviceTransport.h"
#include "model/ModelProfile.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/platform/UiResources.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace kit::test {

// Runs every message posted so far (and those they post).
inline void DeliverPosted() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A device interface that never sees a keyboard: the window tests get one unless they ask for
// another, so that a keyboard or an emulator on the machine cannot change their results.
inline std::unique_ptr<CTallowInterface> NoKeyboard() {
    return std::make_unique<CTallowInterface>(std::make_unique<NoDeviceTransport>(), CTallowInterface::Options{});
}

struct MainWindowFixture {
    explicit MainWindowFixture(Model model, StringSet language = StringSet::English,
                               std::unique_ptr<CTallowInterface> device = NoKeyboard())
        : app(std::make_unique<CTallowKitApp>(ProfileFor(model))) {
        app->InitInstance();
        UiResources::SetInterfaceSet(language);
        dialog = std::make_unique<CTallowKitDlg>(*app, std::move(device));
        dialog->show();
        DeliverPosted();
    }
    ~MainWindowFixture() {
        dialog.reset();
        UiResources::SetInterfaceSet(StringSet::English);
    }

    KeyConfig& Config() { return app->Config(); }
    QString Caption(int key) const;
    void SetKey(int key, int layer, std::vector<KeyValue> values) {
        app->Config().SetKeySequence(key, layer, values);
        dialog->refreshKey(key);
    }

    std::unique_ptr<CTallowKitApp> app;
    std::unique_ptr<CTallowKitDlg> dialog;
};

} // namespace kit::test
