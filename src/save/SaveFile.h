#pragma once
// How the Qt side writes a file: the way the programs' Save does, so that the old file is
// replaced only once every byte of the new one is on disk, and a failed write is reported as a
// failure instead of leaving a cut file in place of the old one. The bytes go through
// ReplaceFileAtomically (file/AtomicFile.h): a link is followed and stays, except another
// user's link in a shared folder, which is refused, as is another user's FIFO or device there.
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace kit {

// Lets write fill a buffer and replaces the file at path with its bytes. False when any step
// fails (write returning false counts); the old file then stays as it was, and error, when
// given, gets the reason. An existing file keeps its permissions; one this user may not write
// is refused.
bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr);
bool SaveFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);

// Writes every byte to an open file and flushes them to the system: false if either falls short.
// For files that must not be renamed into place (a new temporary file handed to another process).
bool WriteAndFlush(QFileDevice& file, QByteArrayView bytes);

} // namespace kit
