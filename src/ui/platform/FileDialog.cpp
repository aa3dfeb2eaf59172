/*
 * Gets a file name from the user, or from a queue of prepared answers that is looked at first.
 * Without a queued answer, a call with a default suffix goes through a dialog object in
 * RunWithSuffix, and one without goes to Qt's static functions. The queue is one for the whole
 * process and serves open and save calls alike.
 */
#include "ui/platform/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kit {
namespace {

QStringList& Queue() {
    static QStringList queue;
    return queue;
}

QString WithSuffix(const QString& name, const QString& defaultSuffix) {
    // An empty name means cancelled and has to stay empty. With the suffix txt, "notes" becomes
    // "notes.txt", while "notes.md" is kept.
    if (name.isEmpty() || defaultSuffix.isEmpty() || !QFileInfo(name).suffix().isEmpty()) {
        return name;
    }
    return name + u'.' + defaultSuffix;
}

} // namespace

void FileDialog::SetNextFileName(const QString& name) {
    Queue().append(name);
}
void FileDialog::ClearNextFileNames() {
    Queue().clear();
}

bool FileDialog::TakeNext(QString& name) {
    if (Queue().isEmpty()) {
        return false;
    }
    // Answers are used up in the order they were queued, one for each call.
    name = Queue().takeFirst();
    return true;
}

QString FileDialog::GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter, const QString& defaultSuffix) {
    QString name;
    // The return value, not the name, tells whether an answer was queued, since a queued empty
    // name is an answer too.
    if (TakeNext(name)) {
        return WithSuffix(name, defaultSuffix);
    }
    if (!defaultSuffix.isEmpty()) {
        return RunWithSuffix(parent, caption, folder, filter, defaultSuffix, false);
    }
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileDialog::GetSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                    const QString& filter, const QString& defaultSuffix) {
    QString name;
    if (TakeNext(name)) {
        return WithSuffix(name, defaultSuffix);
    }
    if (!defaultSuffix.isEmpty()) {
        return RunWithSuffix(parent, caption, suggestedPath, filter, defaultSuffix, true);
    }
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

// The static functions cannot take a default suffix; a dialog object can, and then checks
// for an existing file under the completed name before it returns.
QString FileDialog::RunWithSuffix(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                                  const QString& defaultSuffix, bool save) {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    const QFileInfo startInfo(start);
    // A start that is no existing folder is taken as a suggested file: "/docs/a.txt" opens /docs
    // with a.txt filled in.
    if (startInfo.isDir()) {
        dialog.setDirectory(start);
    } else {
        dialog.setDirectory(startInfo.absolutePath());
        dialog.selectFile(startInfo.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace kit
