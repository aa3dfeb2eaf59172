#pragma once
// The user manual command: the model's manual in the interface language, handed to the
// desktop's application for its file type. It is looked up in the program's own folder (a
// build tree or an unpacked copy) and then in the installed documentation folder beside the
// program, <prefix>/bin -> <prefix>/share/doc/keyboardkit. When the manual is missing, or
// nothing on the computer opens it, a box says where it is (or where it was looked for) and
// offers the same manual as a web page, installed beside it, which every desktop's browser
// shows. Opening goes through a hook so that tests see the file without a viewer.
#include "model/KeyValueCatalogue.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace kit {

struct ModelProfile;

class UserManual {
public:
    // "TallowKit Hepl Manual.doc", "TallowKit帮助手册.doc": the product's own names.
    static QString FileName(const ModelProfile& profile, StringSet language);
    // The same manual as a web page: "TallowKit Hepl Manual.html".
    static QString WebPageName(const ModelProfile& profile, StringSet language);
    // The folders searched, in order, for a program in `programFolder`.
    static QStringList SearchFolders(const QString& programFolder);
    // The first existing manual in the interface language, or an empty string.
    static QString Find(const ModelProfile& profile);
    // Opens the manual found; tells the user, in boxes owned by `owner`, when that fails.
    static void Open(const ModelProfile& profile, QWidget* owner = nullptr);

    // Test hooks: what opens a URL and reports whether it opened (nullptr: the desktop, through
    // xdg-open) and the program's folder (empty: the folder of the running program).
    using Opener = std::function<void(const QUrl&, std::function<void(bool opened)>)>;
    static void SetOpenerForTests(Opener opener);
    static void SetProgramFolderForTests(const QString& folder);
    static QString ProgramFolder();
};

} // namespace kit
