#pragma once
// Shared pieces of the window tests: an application object with its main dialog for one model
// and one interface language, and helpers to let posted messages run.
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

struct MainWindowFixture {
    explicit MainWindowFixture(Model model, StringSet language = StringSet::English)
        : app(std::make_unique<CTallowKitApp>(ProfileFor(model))) {
        app->InitInstance();
        UiResources::SetInterfaceSet(language);
        dialog = std::make_unique<CTallowKitDlg>(*app);
        dialog->show();
        DeliverPosted();
    }
    ~MainWindowFixture() {
        dialog.reset();
        UiResources::SetInterfaceSet(StringSet::English);
    }

    KeyConfig& config() { return app->config(); }
    QString caption(int key) const;
    void setKey(int key, int layer, std::vector<KeyValue> values) {
        app->config().SetKeySequence(key, layer, values);
        dialog->refreshKey(key);
    }

    std::unique_ptr<CTallowKitApp> app;
    std::unique_ptr<CTallowKitDlg> dialog;
};

} // namespace kit::test
