#include "save/SaveFile.h"

#include "file/AtomicFile.h"

#include <QBuffer>
#include <QFile>

#include <string_view>

namespace kit {

bool WriteAndFlush(QFileDevice& file, QByteArrayView bytes) {
    return file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
}

bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    };
    // The bytes are gathered first and written by ReplaceFileAtomically, which follows a link
    // only under the rule for shared folders and checks each link as it follows it: a writer
    // that resolved the name on its own (as QSaveFile does) could be sent elsewhere by a link
    // put in its place between the check and the write.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer)) {
        return fail(QStringLiteral("Writing canceled by the program")); // a buffer itself never fails
    }
    const QByteArray& bytes = buffer.data();
    AtomicWriteOptions options;
    options.likeExistingFile = true; // an existing file keeps its permissions, as with QSaveFile
    const AtomicWriteResult result =
        ReplaceFileAtomically(QFile::encodeName(path).toStdString(),
                              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), options);
    if (!result.Succeeded()) {
        return fail(QString::fromLocal8Bit(result.Reason()));
    }
    return true;
}

bool SaveFileAtomically(const QString& path, QByteArrayView bytes, QString* error) {
    return SaveFileAtomically(
        path, [bytes](QIODevice& device) { return device.write(bytes.data(), bytes.size()) == bytes.size(); }, error);
}

} // namespace kit
