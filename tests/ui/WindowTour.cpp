// Shows the TallowKit main window and one box over it, opened as its command opens it, until the
// process is ended: for pictures of the windows as a desktop's compositor places and frames
// them (scripts/desktop-screenshots). Usage: kit_window_tour main|about|progress|error|board
#include "device/DeviceTransport.h"
#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/app/WindowPlatform.h"
#include "ui/device/CTallowInterface.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/RunProgram.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"
#include "ui/setting/CAboutDlg.h"
#include "ui/setting/CKeyboardDlg.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

namespace strings = kit::res::strings;

// The box the tour shows over the main window, run modally as the program runs it.
void RunBox(const char* box, kit::CTallowKitApp& app, kit::CTallowKitDlg& main) {
    if (std::strcmp(box, "about") == 0) {
        kit::CAboutDlg about(app.profile, &main);
        about.DoModal();
    } else if (std::strcmp(box, "board") == 0) {
        kit::CKeyboardDlg board(app, &main);
        board.DoModal();
    } else if (std::strcmp(box, "progress") == 0 || std::strcmp(box, "error") == 0) {
        const bool progress = box[0] == 'p'; // a write under way, or the box of a failed one
        kit::CMsgBox message(&main);
        message.SetContent(kit::UiResources::String(strings::kTransferTitle),
                           kit::UiResources::String(progress ? strings::kTransferText : strings::kWriteFailedText),
                           progress ? kit::CMsgBox::MSGBOX_ICON_WAIT | kit::CMsgBox::MSGBOX_PROGRESS
                                    : kit::CMsgBox::MSGBOX_ICON_ERROR | kit::CMsgBox::MSGBOX_OK);
        if (progress) {
            message.PostMessage(kit::UM_MSGBOX_PROGRESS, 37);
        }
        message.DoModal();
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* box = argc > 1 ? argv[1] : "main";
    // On the platform the programs choose (ui/app/WindowPlatform.h).
    std::optional<kit::WindowPlatformRequest> platform(std::in_place);
    QApplication application(argc, argv);
    platform.reset();
    kit::SetUpAppearance();
    kit::CTallowKitApp app(kit::ProfileFor(kit::Model::Tallow));
    app.InitInstance();
    kit::CTallowKitDlg main(app, std::make_unique<kit::CTallowInterface>(std::make_unique<kit::NoDeviceTransport>(),
                                                                         kit::CTallowInterface::Options{}));
    QTimer::singleShot(800, &main, [&] {
        RunBox(box, app, main);
        std::fflush(stdout);
    });
    return main.DoModal();
}
