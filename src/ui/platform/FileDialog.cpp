#include "ui/platform/FileDialog.h"

#include <QFileDialog>

namespace kit {
namespace {

QStringList& Queue() {
    static QStringList queue;
    return queue;
}

} // namespace

void FileDialog::setNextFileName(const QString& name) { Queue().append(name); }
void FileDialog::clearNextFileNames() { Queue().clear(); }

bool FileDialog::TakeNext(QString& name) {
    if (Queue().isEmpty()) {
        return false;
    }
    name = Queue().takeFirst();
    return true;
}

QString FileDialog::GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) {
    QString name;
    if (TakeNext(name)) {
        return name;
    }
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileDialog::GetSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                    const QString& filter) {
    QString name;
    if (TakeNext(name)) {
        return name;
    }
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

} // namespace kit
