/*
 * Keeps one number on disk between runs. The constructor fixes the folder under the user's data
 * location, Write creates that folder and replaces the file, and Read rebuilds the number from the
 * file's bytes. The object caches only the folder path, so each Read goes to the disk.
 */
#include "ui/app/LanguageSettings.h"

#include "file/InputFile.h"
#include "save/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <array>

namespace kit {

LanguageSettings::LanguageSettings(std::string_view settingsFolder) {
    QString name = QString::fromUtf8(settingsFolder.data(), static_cast<qsizetype>(settingsFolder.size()));
    // Leading separators of either kind go, so that the join below adds exactly one; backslashes
    // further inside the name stay as they are.
    while (name.startsWith(u'\\') || name.startsWith(u'/')) {
        name.remove(0, 1);
    }
    // Without a data home the folder stands at the root, as the settings always did.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    folder_ = home + u'/' + name;
}

QString LanguageSettings::FilePath() const {
    return folder_ + QStringLiteral("/Language.ini");
}

std::optional<int> LanguageSettings::Read() const {
    // Read before any window exists: a FIFO or a device there must not hold the start.
    const InputFile file = ReadInputFileStart(QFile::encodeName(FilePath()).toStdString(), 4);
    if (!file.Ok()) {
        return std::nullopt;
    }
    quint32 value = 0;
    // Lowest byte first: 04 08 00 00 gives 0x04 + (0x08 << 8) = 2052.
    for (std::size_t i = 0; i < file.bytes.size(); ++i) {
        value |= static_cast<quint32>(static_cast<unsigned char>(file.bytes[i])) << (8 * i);
    }
    return static_cast<int>(value);
}

LanguageSettings::WriteResult LanguageSettings::Write(int languageId) const {
    if (!QDir().mkpath(folder_)) {
        return WriteResult::FolderFailed;
    }
    // Unsigned, so that the shifts also split a negative value into plain bytes.
    const auto value = static_cast<quint32>(languageId);
    const std::array<char, 4> bytes{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                                    static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    if (!SaveFileAtomically(FilePath(), QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))) {
        return WriteResult::FileFailed;
    }
    return WriteResult::Written;
}

} // namespace kit
