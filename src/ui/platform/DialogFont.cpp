#include "ui/platform/DialogFont.h"

#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

namespace kit {
namespace {

constexpr int kDialogPointSize = 9;

// Microsoft YaHei where it is installed, else WenQuanYi Micro Hei. Naming the installed family
// outright, rather than leaving the substitution to Qt, spares Qt a search through every font
// for fallbacks to the missing family.
QString DialogFontFamily() {
    const QStringList installed = QFontDatabase::families(); // hasFamily would also resolve aliases
    for (const QString& name : {QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑")}) {
        if (installed.contains(name, Qt::CaseInsensitive)) {
            return name;
        }
    }
    return QStringLiteral("WenQuanYi Micro Hei");
}

} // namespace

QFont DialogFont() {
    static const QString kFamily = DialogFontFamily(); // the list of families is long to read
    QFont font(kFamily);
    font.setPointSize(kDialogPointSize);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QFont ApplyDialogFont(QWidget& window) {
    window.setFont(DialogFont());
    return window.font();
}

} // namespace kit
