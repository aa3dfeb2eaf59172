#pragma once
// What the file and keyboard transfer tests share: a private data home per test, a comparison
// of configurations through their text, and the places a command is offered.
#include "UiTestSupport.h"
#include "device/DeviceTransport.h"
#include "file/ConfigText.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/device/CTallowInterface.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/MainToolBar.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/FileDialog.h"
#include "ui/platform/MenuResource.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"

#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QCoreApplication>
#include <QMenuBar>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::test {

// XDG_DATA_HOME (settings, the default save folder) is a fresh folder while the object lives.
class PrivateDataHome {
public:
    QString Path() const { return QString::fromStdString(folder_.Path().string()); }
    QString File(const QString& name) const { return Path() + u'/' + name; }

private:
    FolderInEnvironment folder_{"XDG_DATA_HOME"};
};

// The configuration as the file writer shows it at a fixed time: equal texts, equal settings.
inline std::string Canonical(const KeyConfig& config, const ModelProfile& profile) {
    return FormatConfigText(config, profile, "USER.dat", [] { return LocalTime{2020, 1, 2, 3, 4, 5}; });
}

// Equal when their texts are; otherwise names the first line that differs.
inline ::testing::AssertionResult SameConfig(const KeyConfig& actual, const KeyConfig& expected,
                                             const ModelProfile& profile) {
    const std::string a = Canonical(actual, profile);
    const std::string b = Canonical(expected, profile);
    if (a == b) {
        return ::testing::AssertionSuccess();
    }
    std::size_t start = 0;
    while (start < std::min(a.size(), b.size())) {
        const std::size_t endA = a.find('\n', start);
        if (a.compare(start, endA - start, b, start, endA - start) != 0 || b.find('\n', start) != endA) {
            break;
        }
        start = endA + 1;
    }
    const auto line = [start](const std::string& text) { return text.substr(start, text.find('\r', start) - start); };
    return ::testing::AssertionFailure() << "configuration has \"" << line(a) << "\" where \"" << line(b)
                                         << "\" was expected";
}

// The command's entries in the menu bar and on the toolbar.
inline QList<QAction*> ActionsFor(const CTallowKitDlg& dialog, int command) {
    QList<QAction*> found;
    for (QAction* action : dialog.MenuBar()->findChildren<QAction*>()) {
        if (MenuResource::CommandOf(action) == command) {
            found.append(action);
        }
    }
    for (QAction* action : dialog.ToolBar()->actions()) {
        if (action->data().toInt() == command) {
            found.append(action);
        }
    }
    return found;
}

} // namespace kit::test
