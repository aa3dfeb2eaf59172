// Renders the main window and the about box of each model in both languages, each message box
// style, the key set board in its two modes and the setting dialogs to PNG files (offscreen platform):
// RenderScreenshots <output folder>.
#include "device/DeviceTransport.h"
#include "model/KeyValue.h"
#include "png/PngWriter.h"
#include "res/ResourceIds.h"
#include "save/SaveFile.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/device/CTallowInterface.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/RunProgram.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"
#include "ui/setting/CAboutDlg.h"
#include "ui/setting/CCardSetDlg.h"
#include "ui/setting/CKeyboardDlg.h"
#include "ui/setting/CVoiceSetDlg.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include <array>
#include <cstdio>
#include <vector>

namespace {

using kit::KeyValue;

bool anyFailed = false; // a picture that could not be written fails the run

// Shows the widget, grabs it and writes it as a PNG. A failure is reported and remembered but does
// not stop the run, so the remaining pictures are still made.
void Save(QWidget& widget, const QString& path) {
    widget.show();
    // Lets layout, painting and posted messages take effect before the grab; the progress box
    // relies on this for its percentage.
    QApplication::processEvents();
    // RGB888 holds its bytes in PNG order whatever the machine's byte order; a window is opaque.
    const QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_RGB888);
    // Only points into `picture`, which must therefore outlive the encoding. The row length is
    // passed separately because QImage pads rows to a multiple of 4 bytes: 101 pixels take 303
    // bytes but occupy 304.
    const kit::png::PngPicture rows{.width = static_cast<std::uint32_t>(picture.width()),
                                    .height = static_cast<std::uint32_t>(picture.height()),
                                    .format = kit::png::PixelFormat::Rgb8,
                                    .pixels = picture.constBits(),
                                    .bytesPerRow = static_cast<std::size_t>(picture.bytesPerLine())};
    QByteArray bytes;
    // The encoder hands over its output in pieces, which are collected in order so that the file
    // is written in one go.
    const bool encoded =
        kit::png::EncodePng(rows, {.compressionLevel = 9}, [&](const unsigned char* data, std::size_t size) {
            bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        });
    // Preset for a failed encoding, since the condition below then stops before SaveFileAtomically
    // and nothing else fills in the text.
    QString error = QStringLiteral("cannot encode the picture");
    if (!encoded || !kit::SaveFileAtomically(path, QByteArrayView(bytes), &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        anyFailed = true;
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

// A few keys with content so that captions show: letters, shifted digits, a long sequence,
// a layer key and a key-lock position.
void FillSampleKeys(kit::CTallowKitApp& app, kit::CTallowKitDlg& dialog) {
    const std::vector<KeyValue> hello{kit::kLShiftValue, 47, kit::kLShiftValue, 30, 50, 50, 36};
    const std::vector<KeyValue> total{kit::kLShiftValue, 14};
    const std::vector<KeyValue> enter{53};
    const std::vector<KeyValue> numbers{93, 94, 95};
    // Maps a place in the grid to its key record; the two numbers need not be equal, so the
    // samples go through this list.
    auto keySlots = app.profile.GridSlots();
    auto set = [&](std::size_t nth, const std::vector<KeyValue>& values) {
        // The number of slots depends on the model, so a sample whose place does not exist is
        // skipped.
        if (nth < keySlots.size()) {
            app.Config().SetKeySequence(keySlots[nth], 0, values);
        }
    };
    set(0, hello);
    set(1, total);
    set(2, enter);
    set(7, numbers);
    set(12, {kit::kCapsValue});
    if (keySlots.size() > 20) {
        app.Config().SetLayerKey(keySlots[20], 2, app.profile.layerCount);
    }
    // The lock position is a key record like the others but is addressed directly, not through a
    // grid slot.
    app.Config().SetKeySequence(kit::kFirstLockRecord, 0, std::vector<KeyValue>{1});
    // The dialog was built before the samples were stored, so each key has to be redrawn from the
    // changed configuration.
    for (int k = 0; k < kit::kKeyRecordCount; ++k) {
        dialog.refreshKey(k);
    }
    // The first slot holds `hello`, so the content area has a sequence to show.
    dialog.ShowKeyContent(keySlots[0]);
}

void RenderMainWindows(const QString& folder) {
    const std::array<const char*, 2> languages{"en", "zh"};
    for (kit::Model model : kit::kAllModels) {
        for (const char* language : languages) {
            // A new application object for each picture, so the sample keys of one do not carry
            // over into the next.
            kit::CTallowKitApp app(kit::ProfileFor(model));
            app.InitInstance();
            // Must come before the dialog is built, because nothing later in this loop changes its
            // texts.
            kit::UiResources::SetInterfaceSet(language[0] == 'z' ? kit::StringSet::Chinese : kit::StringSet::English);
            // No keyboard, whatever is attached: the pictures show the window off-line.
            kit::CTallowKitDlg dialog(
                app, std::make_unique<kit::CTallowInterface>(std::make_unique<kit::NoDeviceTransport>(),
                                                             kit::CTallowInterface::Options{}));
            FillSampleKeys(app, dialog);
            const auto& name = app.profile.programName;
            // The name is passed with its length, so it needs no terminating zero. In lower case
            // BrindleKit gives brindlekit-en.png and brindlekit-zh.png.
            Save(dialog, QStringLiteral("%1/%2-%3.png")
                             .arg(folder, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower(),
                                  QLatin1String(language)));
        }
    }
}

void RenderMessageBoxes(const QString& folder) {
    namespace strings = kit::res::strings;
    // `title` and `text` are string resource numbers, looked up only after the language has been
    // set, so one table serves both languages.
    struct Box {
        const char* file;
        int title;
        int text;
        int style;
    };
    const std::array<Box, 5> boxes{{
        {"msgbox-error", strings::kWorkFailedTitle, strings::kOpenFailedText, 0x31},
        {"msgbox-question", strings::kClearAllTitle, strings::kClearAllQuestion, 0x13},
        {"msgbox-okcancel", strings::kNoDeviceTitle, strings::kNoDeviceText, 0x22},
        {"msgbox-progress", strings::kTransferTitle, strings::kTransferText, 0x44},
        {"msgbox-success", strings::kTransferTitle, strings::kWriteSuccessText, 0x21},
    }};
    for (const char* language : {"en", "zh"}) {
        kit::UiResources::SetInterfaceSet(language[0] == 'z' ? kit::StringSet::Chinese : kit::StringSet::English);
        for (const Box& box : boxes) {
            kit::CMsgBox dialog;
            dialog.SetContent(kit::UiResources::String(box.title), kit::UiResources::String(box.text), box.style);
            // Called directly because DoModal, which would wait for a user, is not used here.
            dialog.Initialise();
            // The low digit of the style tells the kind of box: 0x44 & 0x0F is 4, the progress
            // box. The message posted here is delivered by processEvents in Save, so it must be
            // posted before that call.
            if ((box.style & 0x0F) == kit::CMsgBox::MSGBOX_PROGRESS) {
                kit::PostWindowMessage(&dialog, kit::UM_MSGBOX_PROGRESS, 60);
            }
            Save(dialog, QStringLiteral("%1/%2-%3.png").arg(folder, QLatin1String(box.file), QLatin1String(language)));
        }
    }
}

// The card setting (track 2 off, a few sequences) and key property dialogs, which look the same
// in every program.
void RenderSettingDialogs(const QString& folder) {
    for (const char* language : {"en", "zh"}) {
        kit::CTallowKitApp app(kit::ProfileFor(kit::Model::Tallow));
        app.InitInstance();
        kit::UiResources::SetInterfaceSet(language[0] == 'z' ? kit::StringSet::Chinese : kit::StringSet::English);
        const auto file = [&](const char* name) {
            return QStringLiteral("%1/%2-%3.png").arg(folder, QLatin1String(name), QLatin1String(language));
        };
        // The configuration is filled before each dialog is constructed, since nothing refreshes
        // the dialogs afterwards.
        app.Config().SetCardSequence(0, 1, std::vector<KeyValue>{kit::kLShiftValue, 52, 53});
        app.Config().SetCardSequence(2, 0, std::vector<KeyValue>{kit::kLShiftValue, 29, 34, kit::kLShiftValue, 35, 32});
        // Tracks count from 0 here, so index 1 is track 2.
        app.Config().cards[1].enabled = 0;
        app.Config().cards[2].enterKey = 0;
        kit::CCardSetDlg card(app);
        Save(card, file("card"));
        // Set after the card picture but before the key property dialog is built, which shares the
        // same application object.
        app.Config().SetVoice(kit::VoiceSet{1, 1, 1});
        kit::CVoiceSetDlg keyProperty(app);
        Save(keyProperty, file("keyproperty"));
    }
}

// Each program's own about box, which names it with its version and dates: about-tallowkit-en.png.
void RenderAboutBoxes(const QString& folder) {
    for (kit::Model model : kit::kAllModels) {
        for (const char* language : {"en", "zh"}) {
            const kit::ModelProfile& profile = kit::ProfileFor(model);
            // No application object is created for an about box, so the model has to be set by
            // hand on each round.
            kit::UiResources::SetModel(model); // the icon is the program's own
            kit::UiResources::SetInterfaceSet(language[0] == 'z' ? kit::StringSet::Chinese : kit::StringSet::English);
            kit::CAboutDlg about(profile);
            const auto& name = profile.programName;
            Save(about, QStringLiteral("%1/about-%2-%3.png")
                            .arg(folder, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower(),
                                 QLatin1String(language)));
        }
    }
}

// The key set board in key mode (a sequence with Shift and Caps on layer 2) and in card mode
// (a track's prefix), in both languages.
void RenderKeyboardBoards(const QString& folder) {
    for (const char* language : {"en", "zh"}) {
        for (const bool cardMode : {false, true}) {
            kit::CTallowKitApp app(kit::ProfileFor(kit::Model::Tallow));
            app.InitInstance();
            kit::UiResources::SetInterfaceSet(language[0] == 'z' ? kit::StringSet::Chinese : kit::StringSet::English);
            // The selection names the record that the sequence below is stored in: key 3 on layer
            // index 1, which is layer 2 to the user. If the two did not match, the board would
            // open on another key's content.
            app.selection.currentKey = 3;
            app.selection.currentLayer = 1;
            const std::vector<KeyValue> sequence{
                kit::kLShiftValue, 47, kit::kLShiftValue, 30, 50, 50, 36, 62, kit::kCapsValue, 29, 36, 31, 50, 44, 53,
                kit::kDelayValue};
            app.Config().SetKeySequence(3, 1, sequence);
            // The card selection is set in both modes, so that SetCardMode alone decides which
            // picture comes out.
            app.selection.cardTrack = 0;
            app.selection.cardSide = 0;
            kit::CKeyboardDlg board(app);
            board.SetCardMode(cardMode);
            Save(board, QStringLiteral("%1/keyboard-%2-%3.png")
                            .arg(folder, QLatin1String(cardMode ? "card" : "key"), QLatin1String(language)));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before any widget is created, and the appearance is set up
    // before the first one too.
    QApplication application(argc, argv);
    kit::SetUpAppearance();
    // The default is relative to the current directory, so without an argument the program should
    // be started from the folder that holds docs.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    // Creates missing parent folders as well and does nothing if the folder exists. Its result is
    // not looked at here; a folder that cannot be written to shows up as failures in Save.
    QDir().mkpath(folder);
    // Each of these functions sets the language itself, because the one before it leaves Chinese
    // set.
    RenderMainWindows(folder);
    RenderMessageBoxes(folder);
    RenderKeyboardBoards(folder);
    RenderSettingDialogs(folder);
    RenderAboutBoxes(folder);
    // One failed picture is enough for exit code 1, though all the others have been tried by then.
    return anyFailed ? 1 : 0;
}
