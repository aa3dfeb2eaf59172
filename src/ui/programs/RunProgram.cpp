#include "ui/programs/RunProgram.h"

#include "ui/app/AppStyle.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/app/QtTranslations.h"
#include "ui/platform/UiResources.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace kit {

// The dialog font's family: Microsoft YaHei where it is installed, else WenQuanYi Micro Hei.
// Naming the installed family outright, rather than leaving the substitution to Qt, spares
// Qt a search through every font for fallbacks to the missing family.
QString DialogFontFamily() {
    const QStringList installed = QFontDatabase::families(); // hasFamily would also resolve aliases
    for (const QString& name : {QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑")}) {
        if (installed.contains(name, Qt::CaseInsensitive)) {
            return name;
        }
    }
    return QStringLiteral("WenQuanYi Micro Hei");
}

void SetUpAppearance() {
    const QString fallback = QStringLiteral("WenQuanYi Micro Hei");
    QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), fallback);
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), fallback);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(new AppStyle(fusion));
    }
    QFont font(DialogFontFamily());
    font.setPointSize(9);
    QApplication::setFont(font);
}

int RunProgram(Model model, int argc, char** argv) {
    QApplication application(argc, argv);
    const ModelProfile& profile = ProfileFor(model);
    const QString programName =
        QString::fromUtf8(profile.programName.data(), static_cast<qsizetype>(profile.programName.size()));
    QApplication::setApplicationName(programName);
    // Wayland compositors match the window with its desktop entry (name and icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(KIT_APP_ID_PREFIX ".") + programName);
    UiResources::SetModel(model);
    SetUpAppearance();
    CTallowKitApp app(profile);
    app.InitInstance();
    InstallQtTranslations(UiResources::InterfaceSet());
    app.Run();
    return 0;
}

} // namespace kit
