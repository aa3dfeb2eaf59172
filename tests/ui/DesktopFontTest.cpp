// The windows under the font and theme settings of the user's desktop: every window draws with
// the 9-point dialog font, and every control's text fits its control, measured in the font the
// control draws with. Run once for each setting (tests/ui/CMakeLists.txt):
//   kit_desktop_font_tests --desktop=plain|qt6ct|gtk|dpi
// qt6ct: the qt6ct platform theme with a 16-point font, which it puts in place of the
// application's font once the event loop runs, after the first window has been laid out.
// gtk: the GTK platform theme, dark, with a 16-point system font (needs an X display).
// dpi: QT_FONT_DPI=144, as a desktop's large text setting gives.
#include "UiTestSupport.h"

#include "res/ResourceIds.h"
#include "support/TempFolder.h"
#include "ui/controls/CButtonCtrl.h"
#include "ui/controls/CKeyCapCtrl.h"
#include "ui/main/RunProgram.h"
#include "ui/platform/DialogFont.h"
#include "ui/setting/CAboutDlg.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CKeyboardDlg.h"
#include "ui/setting/CVoiceSetDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOption>
#include <QTableWidget>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kit::test {
namespace {

std::string desktop = "plain"; // the setting this run is under, from --desktop=

// What is wrong with one control: its kind, its text and why.
std::string Fault(const QWidget& control, const QString& text, const char* what) {
    return std::string(control.metaObject()->className()) + " \"" + text.toStdString() + "\": " + what;
}

// A text's size as the control lays it out: its lines' widest advance (without the "&" that marks
// a mnemonic) by as many lines of the font's height.
QSize TextSize(const QWidget& control, const QString& text) {
    const QFontMetrics metrics = control.fontMetrics();
    const QStringList lines = QString(text).remove(QRegularExpression(QStringLiteral("&(?!&)"))).split(u'\n');
    int width = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return {width, static_cast<int>(lines.size()) * metrics.height()};
}

bool Fits(const QSize& text, const QRect& room) {
    return text.width() <= room.width() && text.height() <= room.height();
}

// The room a check box's or radio button's text has beside its indicator, as the style lays it out.
QRect CheckTextRoom(const QAbstractButton& button, QStyle::SubElement element) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(element, &option, &button);
}

QRect PushButtonTextRoom(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

// Below the icon, inside the button's frame, where Qt draws a toolbar button's text (and cuts
// it to "…" when it is wider).
QRect ToolButtonTextRoom(const QToolButton& button) {
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const QRect inside = button.rect().adjusted(frame, frame, -frame, -frame);
    return inside.adjusted(0, button.iconSize().height() + 4, 0, 0);
}

QRect GroupTitleRoom(const QGroupBox& box) {
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    return label & box.rect();
}

QRect ComboTextRoom(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.subControls = QStyle::SC_All;
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
}

// A label's text, wrapped where the label wraps it.
bool LabelFits(const QLabel& label) {
    const QRect room = label.contentsRect();
    if (!label.wordWrap()) {
        return Fits(TextSize(label, label.text()), room);
    }
    const QRect wrapped = label.fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                           Qt::TextWordWrap | Qt::TextShowMnemonic, label.text());
    return Fits(wrapped.size(), room);
}

void CheckHeaders(const QTableWidget& list, std::vector<std::string>& faults) {
    const QHeaderView& header = *list.horizontalHeader();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < list.columnCount(); ++column) {
        const QTableWidgetItem* item = list.horizontalHeaderItem(column);
        if (item == nullptr || header.isSectionHidden(column)) {
            continue;
        }
        const QSize text = TextSize(header, item->text());
        if (text.width() + 2 * margin > header.sectionSize(column) || text.height() > header.height()) {
            faults.push_back(Fault(header, item->text(), "header text cut"));
        }
    }
    if (list.rowCount() > 0 && list.rowHeight(0) < list.fontMetrics().height()) {
        faults.push_back(Fault(list, QString(), "rows lower than a line of text"));
    }
}

// The text of one control against the room it has, or "" when it fits (or the control shows no
// fixed text: key captions and edit boxes hold the user's settings, cut on purpose).
const char* TextFault(const QWidget& control) {
    if (const auto* check = qobject_cast<const QCheckBox*>(&control)) {
        return Fits(TextSize(*check, check->text()), CheckTextRoom(*check, QStyle::SE_CheckBoxContents))
                   ? ""
                   : "text wider or higher than its room beside the box";
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
        return Fits(TextSize(*radio, radio->text()), CheckTextRoom(*radio, QStyle::SE_RadioButtonContents))
                   ? ""
                   : "text wider or higher than its room beside the circle";
    }
    if (const auto* push = qobject_cast<const QPushButton*>(&control)) {
        return Fits(TextSize(*push, push->text()), PushButtonTextRoom(*push)) ? "" : "text wider than the button";
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(&control); tool != nullptr && !tool->text().isEmpty()) {
        return tool->toolButtonStyle() != Qt::ToolButtonTextUnderIcon ||
                       Fits(TextSize(*tool, tool->text()), ToolButtonTextRoom(*tool))
                   ? ""
                   : "text cut below the icon";
    }
    if (const auto* key = qobject_cast<const CKeyCapCtrl*>(&control)) {
        return Fits(TextSize(*key, key->Legend()), key->rect().adjusted(2, 1, -2, -5)) ? ""
                                                                                       : "legend off the key's top";
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control); label != nullptr && !label->text().isEmpty()) {
        return LabelFits(*label) ? "" : "text cut by the label's edges";
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&control); box != nullptr && !box->title().isEmpty()) {
        return Fits(TextSize(*box, box->title()), GroupTitleRoom(*box)) ? "" : "title wider than the box";
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        for (int i = 0; i < combo->count(); ++i) {
            if (!Fits(TextSize(*combo, combo->itemText(i)), ComboTextRoom(*combo))) {
                return "an item wider than the box";
            }
        }
    }
    return "";
}

// Every visible control of the window whose text does not fit, or that does not draw with the
// dialog font (the on-screen keys' two-line legends are set smaller on purpose).
std::vector<std::string> Faults(const QWidget& window) {
    std::vector<std::string> faults;
    const QFont dialogFont = DialogFont();
    const QString family = QFontInfo(dialogFont).family();
    if (QFontInfo(window.font()).family() != family || window.font().pointSizeF() != dialogFont.pointSizeF()) {
        faults.push_back(Fault(window, window.font().toString(), "window not in the dialog font"));
    }
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window) || qobject_cast<const CButtonCtrl*>(control) != nullptr) {
            continue;
        }
        if (QFontInfo(control->font()).family() != family || control->font().pointSizeF() > dialogFont.pointSizeF()) {
            faults.push_back(Fault(*control, control->font().toString(), "control not in the dialog font"));
        }
        if (const char* fault = TextFault(*control); *fault != '\0') {
            faults.push_back(Fault(*control, control->property("text").toString(), fault));
        }
        if (const auto* list = qobject_cast<const QTableWidget*>(control)) {
            CheckHeaders(*list, faults);
        }
    }
    return faults;
}

// Shows the window, lets the platform theme do what it does once the event loop runs, then
// measures.
std::vector<std::string> FaultsWhenShown(QWidget& window) {
    window.show();
    DeliverPosted();
    return Faults(window);
}

const char* LanguageName(StringSet language) {
    return language == StringSet::Chinese ? "zh" : "en";
}

constexpr StringSet kLanguages[] = {StringSet::English, StringSet::Chinese};

// First: the main window is built before the event loop has run once, as at a program's start.
TEST(DesktopFont, MainWindowTextsFitTheirControls) {
    for (const Model model : kAllModels) {
        for (const StringSet language : kLanguages) {
            MainWindowFixture window(model, language);
            EXPECT_THAT(Faults(*window.dialog), ::testing::IsEmpty())
                << ProfileFor(model).programName << " " << LanguageName(language) << " under " << desktop;
        }
    }
}

// The setting took effect, so that the tests above and below measure what a user of it sees.
TEST(DesktopFont, DesktopSettingIsInEffect) {
    DeliverPosted();
    QWidget probe;
    if (desktop == "qt6ct") {
        EXPECT_EQ(QApplication::font().pointSize(), 16) << "is qt6ct installed (scripts/setup)?";
    } else if (desktop == "gtk") {
        EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128)
            << "is the GTK platform theme installed, with the dark Adwaita theme (scripts/setup)?";
        EXPECT_EQ(QApplication::font().pointSize(), 9) << "the program's font, not the 16-point system font";
    } else if (desktop == "dpi") { // Qt draws at 1.5 device pixels a pixel, or at 144 dots an inch
        EXPECT_EQ(probe.logicalDpiY() * probe.devicePixelRatioF(), 144.0);
    }
}

TEST(DesktopFont, SettingDialogTextsFitTheirControls) {
    for (const StringSet language : kLanguages) {
        MainWindowFixture main(Model::Tallow, language);
        for (const bool cardMode : {false, true}) {
            CKeyboardDlg board(*main.app);
            board.SetCardMode(cardMode);
            EXPECT_THAT(FaultsWhenShown(board), ::testing::IsEmpty())
                << "board, " << (cardMode ? "card" : "key") << " mode, " << LanguageName(language);
        }
        CCardSetDlg card(*main.app);
        EXPECT_THAT(FaultsWhenShown(card), ::testing::IsEmpty()) << "card setting, " << LanguageName(language);
        CVoiceSetDlg keyProperty(*main.app);
        EXPECT_THAT(FaultsWhenShown(keyProperty), ::testing::IsEmpty()) << "key property, " << LanguageName(language);
        for (const Model model : kAllModels) {
            CAboutDlg about(ProfileFor(model));
            EXPECT_THAT(FaultsWhenShown(about), ::testing::IsEmpty())
                << "about " << ProfileFor(model).programName << ", " << LanguageName(language);
        }
    }
}

TEST(DesktopFont, MessageBoxTextsFitTheirControls) {
    namespace strings = res::strings;
    struct Box {
        int title;
        int text;
        int style;
    };
    const Box boxes[] = {
        {strings::kWorkFailedTitle, strings::kOpenFailedText, 0x31},
        {strings::kClearAllTitle, strings::kClearAllQuestion, 0x13},
        {strings::kNoDeviceTitle, strings::kNoDeviceText, 0x22},
        {strings::kTransferTitle, strings::kTransferText, 0x44},
        {strings::kTransferTitle, strings::kWriteSuccessText, 0x21},
    };
    const InterfaceRestorer restorer;
    for (const StringSet language : kLanguages) {
        UiResources::SetInterfaceSet(language);
        for (const Box& box : boxes) {
            CMsgBox dialog;
            dialog.SetContent(UiResources::String(box.title), UiResources::String(box.text), box.style);
            dialog.Initialise();
            EXPECT_THAT(FaultsWhenShown(dialog), ::testing::IsEmpty())
                << "style " << box.style << ", " << LanguageName(language);
        }
    }
}

void WriteFile(const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The desktop's settings, in a private configuration folder, before the application exists.
void SetUpDesktop(const std::filesystem::path& config) {
    if (desktop == "qt6ct") {
        WriteFile(config / "qt6ct/qt6ct.conf", "[Appearance]\nstyle=Fusion\ncustom_palette=false\n"
                                               "[Fonts]\ngeneral=\"DejaVu Sans,16,-1,5,50,0,0,0,0,0\"\n"
                                               "fixed=\"DejaVu Sans Mono,16,-1,5,50,0,0,0,0,0\"\n");
        setenv("QT_QPA_PLATFORMTHEME", "qt6ct", 1);
    } else if (desktop == "gtk") {
        WriteFile(config / "gtk-3.0/settings.ini",
                  "[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=1\n"
                  "gtk-font-name=DejaVu Sans 16\n");
        setenv("QT_QPA_PLATFORMTHEME", "gtk3", 1);
        setenv("GTK_THEME", "Adwaita:dark", 1);
    } else if (desktop == "dpi") {
        setenv("QT_FONT_DPI", "144", 1);
    }
}

} // namespace
} // namespace kit::test

int main(int argc, char** argv) {
    const std::string flag = "--desktop=";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind(flag, 0) == 0) {
            kit::test::desktop = std::string(argv[i]).substr(flag.size());
        }
    }
    if (kit::test::desktop != "plain" && kit::test::desktop != "qt6ct" && kit::test::desktop != "gtk" &&
        kit::test::desktop != "dpi") {
        std::fprintf(stderr, "unknown --desktop=%s (plain, qt6ct, gtk or dpi)\n", kit::test::desktop.c_str());
        return 2;
    }
    const kit::test::FolderInEnvironment data("XDG_DATA_HOME");
    const kit::test::FolderInEnvironment config("XDG_CONFIG_HOME");
    const kit::test::PrivateRuntime runtime;
    kit::test::SetUpDesktop(config.Path());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    kit::SetUpAppearance();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
