#include "ui/main/RunProgram.h"

#include "ui/app/AppStyle.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/app/ProgramCommandLine.h"
#include "ui/app/QtTranslations.h"
#include "ui/app/WindowPlatform.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/LanguageCommands.h"
#include "ui/platform/DialogFont.h"
#include "ui/platform/UiResources.h"
#include "ui/setting/BoardPreparation.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace kit {

void SetUpAppearance() {
    const QString fallback = QStringLiteral("WenQuanYi Micro Hei");
    QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), fallback);
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), fallback);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(new AppStyle(fusion));
    }
    // For what has no window of the program's own (tooltips, the file dialogs); a platform
    // theme may replace it later, which the program's windows do not follow (DialogFont.h).
    QApplication::setFont(DialogFont());
}

namespace {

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
                // The size and the number of controls, for the start-up benchmark's yardstick, and
                // the window platform, for the desktop tests.
                std::printf("kit: main window shown %dx%d %d controls on %s\n", dialog_.width(), dialog_.height(),
                            static_cast<int>(dialog_.findChildren<QWidget*>().size()),
                            qPrintable(QGuiApplication::platformName()));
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

// Creates the main dialog, runs it modally and returns when it has closed.
int RunMainDialog(CTallowKitApp& app) {
    CTallowKitDlg dialog(app);
    // After a language switch: the configuration the previous instance had.
    TakeHandOverAtStart(dialog);
    ExitWhenShownIfAsked(dialog);
    PrepareBoardWhenIdle(app, dialog);
    return dialog.DoModal();
}

} // namespace

int RunProgram(Model model, int argc, char** argv) {
    const ModelProfile& profile = ProfileFor(model);
    if (const auto answered = AnswerHelpOrVersion(profile, argc, argv)) {
        return *answered;
    }
    std::optional<WindowPlatformRequest> platform(std::in_place);
    QApplication application(argc, argv);
    platform.reset();
    if (const auto refused = RefuseOtherArguments(profile, QCoreApplication::arguments())) {
        return *refused;
    }
    const QString programName =
        QString::fromUtf8(profile.programName.data(), static_cast<qsizetype>(profile.programName.size()));
    QApplication::setApplicationName(programName);
    QApplication::setApplicationVersion(ProgramVersion(profile));
    // Wayland compositors match the window with its desktop entry (name and icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(KIT_APP_ID_PREFIX ".") + programName);
    UiResources::SetModel(model);
    SetUpAppearance();
    CTallowKitApp app(profile);
    app.InitInstance();
    InstallQtTranslations(UiResources::InterfaceSet());
    RunMainDialog(app);
    return 0;
}

} // namespace kit
