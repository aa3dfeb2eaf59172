// The key property dialog through its controls: what it shows for the stored values, the
// enabling of the two sound choices, and what Confirm and Cancel leave in the configuration.
#include "ModalSupport.h"
#include "UiTestSupport.h"
#include "res/ResourceIds.h"
#include "ui/platform/UiMessages.h"
#include "ui/setting/CVoiceSetDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>

#include <ostream>
#include <vector>

namespace kit {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// VoiceSet; without it a failed comparison would print raw bytes.
inline std::ostream& operator<<(std::ostream& out, const VoiceSet& v) {
    return out << "{repeat " << v.repeat << ", sound " << v.sound << ", mode " << v.mode << "}";
}
// Compares the stored numbers, not how they show: 5 and 1 both tick a box but are unequal here,
// which the cases with odd values depend on.
inline bool operator==(const VoiceSet& a, const VoiceSet& b) {
    return a.repeat == b.repeat && a.sound == b.sound && a.mode == b.mode;
}
} // namespace kit

namespace kit::test {
namespace {

constexpr int kRepeat = res::key_property_dialog::kRepeatBox;
constexpr int kSound = res::key_property_dialog::kSoundBox;
constexpr int kAll = res::key_property_dialog::kAllKeysChoice;
constexpr int kSpecified = res::key_property_dialog::kSpecifiedKeysChoice;
constexpr int kConfirm = res::key_property_dialog::kConfirm;
constexpr int kCancel = res::key_property_dialog::kCancel;

// One run of the dialog. The clicks must not be empty, since the test takes the last one with
// back(). The expected value is the stored setting after closing, so for Cancel it repeats the
// initial one.
struct Case {
    const char* name;
    VoiceSet stored;
    std::vector<int> clicks; // the last one closes the dialog
    bool repeatTicked;       // the boxes before the closing click
    bool soundTicked;
    bool choicesEnabled;
    int chosen;
    VoiceSet expected;
};

TEST(VoiceSetDlgTest, ShowsEnablesAndWritesThroughItsControls) {
    // Only a clicked control changes its field: from {2, 3, 4}, clicking the choice already shown
    // gives {2, 3, 1}. A second click does not bring an odd value back: sound 7 is unticked to 0,
    // then ticked to 1. In the case that cancels every click, the choice is clicked before sound,
    // because unticking sound disables both choices.
    const std::vector<Case> cases{
        {"cleared", {0, 0, 0}, {kConfirm}, false, false, false, kAll, {0, 0, 0}},
        {"sound off keeps the choice shown", {0, 0, 1}, {kConfirm}, false, false, false, kSpecified, {0, 0, 1}},
        {"ticking sound enables without changing the choice",
         {0, 0, 1},
         {kSound, kConfirm},
         false,
         true,
         true,
         kSpecified,
         {0, 1, 1}},
        {"unticking sound keeps the mode", {1, 1, 1}, {kSound, kConfirm}, true, false, false, kSpecified, {1, 0, 1}},
        {"specified keys", {0, 1, 0}, {kSpecified, kConfirm}, false, true, true, kSpecified, {0, 1, 1}},
        {"all keys again", {0, 1, 1}, {kAll, kConfirm}, false, true, true, kAll, {0, 1, 0}},
        {"repeat on", {0, 0, 0}, {kRepeat, kConfirm}, true, false, false, kAll, {1, 0, 0}},
        {"cancel drops every click", {1, 1, 1}, {kAll, kRepeat, kSound, kCancel}, false, false, false, kAll, {1, 1, 1}},
        {"cancel untouched", {0, 1, 0}, {kCancel}, false, true, true, kAll, {0, 1, 0}},
        {"odd values shown ticked and kept", {5, 7, 9}, {kConfirm}, true, true, true, kSpecified, {5, 7, 9}},
        {"negative mode shown as specified", {-1, -2, -3}, {kConfirm}, true, true, true, kSpecified, {-1, -2, -3}},
        {"a clicked control stores 0 or 1", {5, 7, 9}, {kRepeat, kConfirm}, false, true, true, kSpecified, {0, 7, 9}},
        {"clicking the shown choice stores 1",
         {2, 3, 4},
         {kSpecified, kConfirm},
         true,
         true,
         true,
         kSpecified,
         {2, 3, 1}},
        {"sound clicked twice stores 1", {0, 7, 0}, {kSound, kSound, kConfirm}, false, true, true, kAll, {0, 1, 0}},
    };
    MainWindowFixture window(Model::Tallow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is shared by all cases, so this also overwrites what the previous case left
        // behind. It comes before the dialog is built so that the dialog starts from this case's
        // values.
        window.Config().SetVoice(c.stored);
        CVoiceSetDlg dialog(*window.app, window.dialog.get());
        dialog.show();
        // Stops one short of the end, holding back the closing click so that the controls can be
        // checked while the dialog is still open.
        for (std::size_t i = 0; i + 1 < c.clicks.size(); ++i) {
            Click(dialog.Control(c.clicks[i]));
        }
        // Reads through the common base class of Qt's buttons, so the same check serves the boxes
        // and the choices.
        const auto ticked = [&](int id) { return dialog.ControlAs<QAbstractButton>(id)->isChecked(); };
        EXPECT_EQ(ticked(kRepeat), c.repeatTicked);
        EXPECT_EQ(ticked(kSound), c.soundTicked);
        EXPECT_EQ(dialog.Control(kAll)->isEnabled(), c.choicesEnabled);
        EXPECT_EQ(dialog.Control(kSpecified)->isEnabled(), c.choicesEnabled);
        EXPECT_TRUE(ticked(c.chosen));
        // The check above would also pass with both choices ticked; this one looks at the other
        // choice.
        EXPECT_FALSE(ticked(c.chosen == kAll ? kSpecified : kAll)) << "one choice at a time";
        Click(dialog.Control(c.clicks.back()));
        EXPECT_EQ(dialog.result(), c.clicks.back() == kConfirm ? IDOK : IDCANCEL);
        EXPECT_EQ(window.Config().voice, c.expected);
    }
}

TEST(VoiceSetDlgTest, ConfirmIsTheDefaultButtonAndEnterPressesIt) {
    MainWindowFixture window(Model::Quill, StringSet::Chinese);
    window.Config().SetVoice({0, 0, 0});
    CVoiceSetDlg dialog(*window.app, window.dialog.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "按键属性");
    EXPECT_TRUE(dialog.ControlAs<QPushButton>(kConfirm)->isDefault());
    // Makes a change first, because {0, 0, 0} would look the same after Confirm as after Cancel.
    Click(dialog.Control(kRepeat));
    // The key goes to the dialog and not to the button, so IDOK and a stored repeat of 1 show that
    // Enter reached Confirm.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), IDOK);
    // The parentheses keep the macro from splitting the braced value at its commas.
    EXPECT_EQ(window.Config().voice, (VoiceSet{1, 0, 0}));
}

} // namespace
} // namespace kit::test
