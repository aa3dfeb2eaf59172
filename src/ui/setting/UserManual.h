#pragma once
// The user manual command: the model's manual in the interface language, handed to the
// desktop's application for its file type. It is looked up in the program's own folder (a
// build tree or an unpacked copy) and then in the installed documentation folder beside the
// program, <prefix>/bin -> <prefix>/share/doc/keyboardkit. A missing manual opens nothing and
// shows nothing. Opening goes through a hook so that tests see the file without a viewer.
#include "model/KeyValueCatalogue.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace kit {

struct ModelProfile;

class UserManual {
public:
    // "TallowKit Hepl Manual.doc", "TallowKit帮助手册.doc": the product's own names.
    static QString FileName(const ModelProfile& profile, StringSet language);
    // The folders searched, in order, for a program in `programFolder`.
    static QStringList SearchFolders(const QString& programFolder);
    // The first existing manual in the interface language, or an empty string.
    static QString Find(const ModelProfile& profile);
    // Opens the manual found, if any.
    static void Open(const ModelProfile& profile);

    // Test hooks: what opens a URL (nullptr: the desktop's handler) and the program's folder
    // (empty: the folder of the running program).
    using Opener = std::function<void(const QUrl&)>;
    static void SetOpenerForTests(Opener opener);
    static void SetProgramFolderForTests(const QString& folder);
    static QString ProgramFolder();
};

} // namespace kit
