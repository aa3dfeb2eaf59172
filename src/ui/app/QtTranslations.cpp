#include "ui/app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace kit {

bool InstallQtTranslations(StringSet set) {
    static QTranslator* installed = nullptr;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (set != StringSet::Chinese) {
        return true;
    }
    // "qt_zh_CN" loads the translations of every Qt module that has one (qtbase among them).
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    installed = translator.release();
    return true;
}

} // namespace kit
