#include "ui/app/ConfigFolders.h"

#include "model/ModelProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kit {
namespace {

QString DataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

QString ConfigFolder(const ModelProfile& profile) {
    QString name = QString::fromUtf8(profile.dataFolder.data(), static_cast<qsizetype>(profile.dataFolder.size()));
    while (name.startsWith(u'\\') || name.startsWith(u'/')) {
        name.remove(0, 1);
    }
    return DataHome() + u'/' + name; // without a data home, the folder at the root
}

QString FileDialogStartFolder(const ModelProfile& profile) {
    for (const QString& folder : {ConfigFolder(profile), DataHome()}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return QDir::homePath();
}

} // namespace kit
