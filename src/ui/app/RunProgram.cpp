/*
 * Runs one program from start to exit: Qt's application object first, then the model and the
 * appearance, then the program's own state.
 */
#include "ui/app/RunProgram.h"

#include "ui/app/CTallowKitApp.h"
#include "ui/platform/UiResources.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace kit {

void SetUpAppearance() {
    const QString fallback = QStringLiteral("WenQuanYi Micro Hei");
    // A substitute is used only where the named family is missing; both spellings of the name are
    // covered.
    QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), fallback);
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), fallback);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(9);
    QApplication::setFont(font);
}

int RunProgram(Model model, int argc, char** argv) {
    // Declared first, so it is destroyed last, after app and whatever app still holds.
    QApplication application(argc, argv);
    const ModelProfile& profile = ProfileFor(model);
    QApplication::setApplicationName(QString::fromUtf8(profile.programName.data(),
                                                       static_cast<qsizetype>(profile.programName.size())));
    UiResources::SetModel(model);
    SetUpAppearance();
    CTallowKitApp app(profile);
    app.InitInstance();
    app.Run();
    return 0;
}

} // namespace kit
