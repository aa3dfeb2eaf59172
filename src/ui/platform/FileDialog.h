#pragma once
// The open and save file dialogs, behind a hook so that tests can answer them without a
// person: setNextFileName(name) makes the next dialog return that name ("" means cancelled).
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kit {

class FileDialog {
public:
    // The chosen file, or "" when the user cancelled.
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                   const QString& filter);

    static void setNextFileName(const QString& name);
    static void clearNextFileNames();

private:
    static bool TakeNext(QString& name);
};

} // namespace kit
