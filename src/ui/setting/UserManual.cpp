/*
 * Finds the manual for the interface language and opens it, falling back to a web page version
 * when it is missing or fails to open. Open looks up both files first, then hands the document to
 * OpenFile, whose callback may lead to OfferWebPage. The opener and program folder can be replaced
 * through state shared by the whole process.
 */
#include "ui/setting/UserManual.h"

#include "model/ModelProfile.h"
#include "res/ResourceIds.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/DocumentOpener.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace kit {
namespace {

struct Hooks {
    UserManual::Opener opener;
    QString programFolder;
};

Hooks& TheHooks() {
    static Hooks hooks;
    // Created on first use and kept until the program ends, so a hook stays in force until it is
    // set again.
    return hooks;
}

QString FromView(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first file called `name` in the search folders, or an empty string.
QString FindFile(const QString& name) {
    for (const QString& folder : UserManual::SearchFolders(UserManual::ProgramFolder())) {
        const QFileInfo file(QDir(folder), name);
        // A folder of the same name doesn't count, and the search goes on.
        if (file.isFile()) {
            return file.absoluteFilePath();
        }
    }
    return {};
}

void OpenFile(const QString& path, std::function<void(bool)> done) {
    if (TheHooks().opener) {
        TheHooks().opener(QUrl::fromLocalFile(path), std::move(done));
    } else {
        DocumentOpener::Open(path, std::move(done));
    }
}

int ShowBox(QWidget* owner, const QString& text, int style) {
    CMsgBox box(owner);
    box.SetContent(UiResources::String(res::strings::kManualTitle), text, style);
    return box.DoModal();
}

// Tells where the manual is (`problem` says so) and, when the web page is there, offers it.
void OfferWebPage(QWidget* owner, const QString& problem, const QString& webPage) {
    // With no page to offer, the box only states the problem and has just an OK button.
    if (webPage.isEmpty()) {
        ShowBox(owner, problem, CMsgBox::MSGBOX_OK | CMsgBox::MSGBOX_ICON_EXCLAMATION);
        return;
    }
    const QString offer =
        problem + UiResources::String(res::strings::kManualWebPageOffer).arg(QDir::toNativeSeparators(webPage));
    // Any answer other than Yes ends here.
    if (ShowBox(owner, offer, CMsgBox::MSGBOX_YESNO | CMsgBox::MSGBOX_ICON_QUESTION) != IDYES) {
        return;
    }
    QPointer<QWidget> guard(owner);
    OpenFile(webPage, [guard, owner, webPage](bool opened) {
        // guard is null both when there never was an owner and when the owner has been destroyed.
        // Only the second case must stay silent, as owner would then dangle; the plain pointer
        // tells the two apart.
        if (!opened && (guard || owner == nullptr)) {
            ShowBox(owner,
                    UiResources::String(res::strings::kManualNotOpenedText).arg(QDir::toNativeSeparators(webPage)),
                    CMsgBox::MSGBOX_OK | CMsgBox::MSGBOX_ICON_EXCLAMATION);
        }
    });
}

} // namespace

QString UserManual::FileName(const ModelProfile& profile, StringSet language) {
    return FromView(language == StringSet::Chinese ? profile.manualFileChinese : profile.manualFileEnglish);
}

QString UserManual::WebPageName(const ModelProfile& profile, StringSet language) {
    const QString document = FileName(profile, language);
    // Only the last suffix is replaced: "a.b.doc" becomes "a.b.html".
    return QFileInfo(document).completeBaseName() + QStringLiteral(".html");
}

QStringList UserManual::SearchFolders(const QString& programFolder) {
    // cleanPath resolves the "..": for a program in /opt/kit/bin the second folder is
    // /opt/kit/share/doc/keyboardkit. The order decides which copy wins when both exist.
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/../share/doc/keyboardkit"))};
}

QString UserManual::ProgramFolder() {
    const QString& folder = TheHooks().programFolder;
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

QString UserManual::Find(const ModelProfile& profile) {
    return FindFile(FileName(profile, UiResources::InterfaceSet()));
}

void UserManual::Open(const ModelProfile& profile, QWidget* owner) {
    const StringSet language = UiResources::InterfaceSet();
    const QString document = Find(profile);
    // Looked up before anything is opened, so that both failure paths below can offer it.
    const QString webPage = FindFile(WebPageName(profile, language));
    // The message names the wanted file and lists every searched folder on a line of its own.
    if (document.isEmpty()) {
        QStringList folders;
        for (const QString& folder : SearchFolders(ProgramFolder())) {
            folders << QDir::toNativeSeparators(folder);
        }
        OfferWebPage(
            owner,
            UiResources::String(res::strings::kManualMissingText).arg(FileName(profile, language), folders.join(u'\n')),
            webPage);
        return;
    }
    // The answer comes when xdg-open ends; the window may be gone by then.
    QPointer<QWidget> guard(owner);
    // The callback copies its strings, since Open has returned by the time a late answer arrives.
    OpenFile(document, [guard, owner, document, webPage](bool opened) {
        if (!opened && (guard || owner == nullptr)) {
            OfferWebPage(
                owner, UiResources::String(res::strings::kManualNotOpenedText).arg(QDir::toNativeSeparators(document)),
                webPage);
        }
    });
}

void UserManual::SetOpenerForTests(Opener opener) {
    // An empty opener brings back the desktop's, as OpenFile tests it on each call.
    TheHooks().opener = std::move(opener);
}
void UserManual::SetProgramFolderForTests(const QString& folder) {
    TheHooks().programFolder = folder;
}

} // namespace kit
