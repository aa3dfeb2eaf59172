#pragma once
// Shared pieces of the window tests: an application object with its main dialog for one model
// and one interface language, answers for its message boxes, and helpers to let posted
// messages run.
#include "device/DeviceTransport.h"
#include "model/ModelProfile.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/device/CTallowInterface.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/FileDialog.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"

#include <QCoreApplication>

#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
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

// Answers every message box without showing it: the answers given, in order, then Cancel
// (what Esc gives), so that a box nobody expected never waits for a person.
inline std::deque<int>& QueuedAnswers() {
    static std::deque<int> answers;
    return answers;
}
inline void AnswerBoxes(std::initializer_list<int> answers) {
    QueuedAnswers().assign(answers.begin(), answers.end());
    CMsgBox::SetAnswerer([](const CMsgBox&) -> std::optional<int> {
        if (QueuedAnswers().empty()) {
            return IDCANCEL;
        }
        const int answer = QueuedAnswers().front();
        QueuedAnswers().pop_front();
        return answer;
    });
}

// The interface's model and language as they were when the object was made, set back when it
// goes: a test that switches them leaves the next one what it found.
class InterfaceRestorer {
public:
    InterfaceRestorer() = default;
    ~InterfaceRestorer() {
        UiResources::SetModel(model_);
        UiResources::SetInterfaceSet(set_);
    }
    InterfaceRestorer(const InterfaceRestorer&) = delete;
    InterfaceRestorer& operator=(const InterfaceRestorer&) = delete;

private:
    Model model_ = UiResources::CurrentModel();
    StringSet set_ = UiResources::InterfaceSet();
};

// The program's application object and main dialog for one model and language, shown, over a
// device interface of the test's choosing (none by default). The hooks of the message box and
// the file dialogs are cleared before and after, message boxes are answered with
// AnswerBoxes({}) until the test says otherwise, and the interface's model and language are set
// back at the end.
struct MainWindowFixture {
    explicit MainWindowFixture(Model model, StringSet language = StringSet::English,
                               std::unique_ptr<CTallowInterface> device = NoKeyboard())
        : app(std::make_unique<CTallowKitApp>(ProfileFor(model))) {
        ClearHooks();
        AnswerBoxes({});
        app->InitInstance();
        UiResources::SetInterfaceSet(language);
        dialog = std::make_unique<CTallowKitDlg>(*app, std::move(device));
        dialog->show();
        DeliverPosted();
    }
    ~MainWindowFixture() {
        dialog.reset();
        ClearHooks();
    }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    static void ClearHooks() {
        CMsgBox::ClearAnswers();
        CMsgBox::ClearShown();
        FileDialog::ClearNextFileNames();
    }

    void Run(int command) { dialog->Commands().Dispatch(command); }
    KeyConfig& Config() { return app->Config(); }
    const ModelProfile& Profile() const { return app->profile; }
    QString Caption(int key) const;
    void SetKey(int key, int layer, std::vector<KeyValue> values) {
        app->Config().SetKeySequence(key, layer, values);
        dialog->refreshKey(key);
    }
    // Shows what the configuration holds now (after the test changed it directly).
    void RefreshAll() {
        for (int k = 0; k < kKeyRecordCount; ++k) {
            dialog->refreshKey(k);
        }
    }

    InterfaceRestorer restorer; // first made, last gone
    std::unique_ptr<CTallowKitApp> app;
    std::unique_ptr<CTallowKitDlg> dialog;
};

} // namespace kit::test
