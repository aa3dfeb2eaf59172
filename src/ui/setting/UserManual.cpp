#include "ui/setting/UserManual.h"

#include "model/ModelProfile.h"
#include "ui/platform/UiResources.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace kit {
namespace {

struct Hooks {
    UserManual::Opener opener;
    QString programFolder;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString UserManual::FileName(const ModelProfile& profile, StringSet language) {
    return FromView(language == StringSet::Chinese ? profile.manualFileChinese : profile.manualFileEnglish);
}

QStringList UserManual::SearchFolders(const QString& programFolder) {
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/../share/doc/keyboardkit"))};
}

QString UserManual::ProgramFolder() {
    const QString& folder = TheHooks().programFolder;
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

QString UserManual::Find(const ModelProfile& profile) {
    const QString name = FileName(profile, UiResources::InterfaceSet());
    for (const QString& folder : SearchFolders(ProgramFolder())) {
        const QFileInfo file(QDir(folder), name);
        if (file.isFile()) {
            return file.absoluteFilePath();
        }
    }
    return {};
}

void UserManual::Open(const ModelProfile& profile) {
    const QString path = Find(profile);
    if (path.isEmpty()) {
        return; // nothing to open and nothing to say, as when no application takes the file
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (TheHooks().opener) {
        TheHooks().opener(url);
    } else {
        QDesktopServices::openUrl(url); // the result is not examined: a failure shows nothing
    }
}

void UserManual::SetOpenerForTests(Opener opener) {
    TheHooks().opener = std::move(opener);
}
void UserManual::SetProgramFolderForTests(const QString& folder) {
    TheHooks().programFolder = folder;
}

} // namespace kit
