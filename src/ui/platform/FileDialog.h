#pragma once
// The open and save file dialogs, behind a hook so that tests can answer them without a
// person: SetNextFileName(name) makes the next dialog return that name ("" means cancelled).
// With a default suffix, a name typed without extension gets it (a queued name too), and the
// save dialog asks before replacing a file under the completed name.
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kit {

class FileDialog {
public:
    // The chosen file, or "" when the user cancelled.
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, const QString& defaultSuffix = {});
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                   const QString& filter, const QString& defaultSuffix = {});

    static void SetNextFileName(const QString& name);
    static void ClearNextFileNames();

private:
    static bool TakeNext(QString& name);
    static QString RunWithSuffix(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                                 const QString& defaultSuffix, bool save);
};

} // namespace kit
