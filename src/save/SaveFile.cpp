#include "save/SaveFile.h"

#include <QSaveFile>

namespace kit {

bool WriteAndFlush(QFileDevice& file, QByteArrayView bytes) {
    return file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
}

bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    QSaveFile file(path);
    const auto fail = [&] {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false; // the unfinished file is discarded with the QSaveFile
    };
    if (!file.open(QIODevice::WriteOnly)) {
        return fail();
    }
    if (!write(file)) {
        file.cancelWriting(); // says so in errorString when the device itself saw no error
        return fail();
    }
    // The explicit flush matters: Qt 6.4's commit() drops the error of its own flush and would
    // put a cut file in place of the old one when the disk fills up.
    if (!file.flush() || !file.commit()) {
        return fail();
    }
    return true;
}

bool SaveFileAtomically(const QString& path, QByteArrayView bytes, QString* error) {
    return SaveFileAtomically(
        path, [bytes](QIODevice& device) { return device.write(bytes.data(), bytes.size()) == bytes.size(); }, error);
}

} // namespace kit
