#include "ui/app/ConfigHandOver.h"

#include "save/SaveFile.h"
#include "ui/app/ConfigFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
namespace {

constexpr qint64 kLargestHandOver = 8 * 1024 * 1024; // far above any configuration's text
const QString kNamePrefix = QStringLiteral("handover-");
constexpr std::string_view kEndLine = "* @content\t\tEnd\r\n"; // the writer's last heading

// The runtime folder is the user's own (Qt checks that it is 0700 and falls back to a private
// folder of its own otherwise); the temporary folder only when there is none.
QString HandOverFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString ProgramPrefix(const ModelProfile& profile) {
    return QString::fromUtf8(profile.programName.data(), static_cast<qsizetype>(profile.programName.size())) + u'-' +
           kNamePrefix;
}

bool IsHandOverName(const QString& path, const ModelProfile& profile) {
    const QFileInfo info(path);
    return info.isAbsolute() && QDir(info.absolutePath()) == QDir(HandOverFolder()) &&
           info.fileName().startsWith(ProgramPrefix(profile)) && info.fileName().endsWith(u".dat");
}

// The file's bytes when it is a regular file of this user that only this user can read (the
// link itself is refused, not followed); nothing otherwise.
std::optional<QByteArray> ReadPrivateFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    const bool fits = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
                      (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 && status.st_size <= kLargestHandOver;
    QFile file;
    if (!fits || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kLargestHandOver + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kLargestHandOver) {
        return std::nullopt;
    }
    return bytes;
}

// Writes bytes, a hand-over's, to a new private file in the model's configuration folder (made
// if missing, so that Open starts there and lists it) and only then deletes the hand-over at
// path; returns the new file's path, or path when none could be written.
QString KeepBytes(const QString& path, const QByteArray& bytes, const ModelProfile& profile) {
    const QString folder = ConfigFolder(profile);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return path;
    }
    const QString program =
        QString::fromUtf8(profile.programName.data(), static_cast<qsizetype>(profile.programName.size()));
    QTemporaryFile file(folder + u'/' + program + QStringLiteral("-unsaved-XXXXXX.dat"));
    file.setAutoRemove(true); // until every byte is written
    if (!file.open() || !WriteAndFlush(file, bytes)) {
        return path;
    }
    file.setAutoRemove(false);
    QFile::remove(path);
    return file.fileName();
}

} // namespace

QString WriteHandOver(const KeyConfig& config, const ModelProfile& profile) {
    QTemporaryFile file(HandOverFolder() + u'/' + ProgramPrefix(profile) + QStringLiteral("XXXXXX.dat"));
    file.setAutoRemove(true); // until every byte is written
    if (!file.open()) {       // created new, with mode 0600
        return {};
    }
    // Not SaveFileAtomically: the name must be new and unique (O_EXCL, so that no link planted in
    // the folder is followed), and nobody reads it before it is complete.
    const std::string bytes = ConfigFileBytes(FormatConfigText(config, profile, "handover.dat"));
    if (!WriteAndFlush(file, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))) {
        return {};
    }
    file.setAutoRemove(false);
    return file.fileName();
}

HandOverResult TakeHandOver(const QString& path, const ModelProfile& profile, KeyConfig& config,
                            const KeyLoadedCallback& onKeyLoaded) {
    if (path.isEmpty() || !IsHandOverName(path, profile)) {
        return {};
    }
    const std::optional<QByteArray> bytes = ReadPrivateFile(path);
    if (!bytes) {
        return {};
    }
    const std::string_view text =
        TextUpToNull(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    // The reader takes anything; only a whole file as the writer makes it replaces the
    // configuration: one that reads without a single issue and reaches the writer's last line.
    KeyConfig trial = config;
    std::vector<ParseIssue> issues;
    ParseConfigText(text, profile, trial, {}, &issues);
    if (!issues.empty() || text.find(kEndLine) == std::string_view::npos) {
        return {false, KeepBytes(path, *bytes, profile)}; // what it holds may still be the user's work
    }
    QFile::remove(path);
    ParseConfigText(text, profile, config, onKeyLoaded);
    return {true, {}};
}

QString KeepHandOver(const QString& path, const ModelProfile& profile) {
    if (path.isEmpty() || !IsHandOverName(path, profile)) {
        return {};
    }
    const std::optional<QByteArray> bytes = ReadPrivateFile(path);
    if (!bytes) {
        return QFileInfo::exists(path) ? path : QString();
    }
    return KeepBytes(path, *bytes, profile);
}

QString TakeHandOverPathFromEnvironment() {
    QString path = qEnvironmentVariable(kHandOverVariable);
    qunsetenv(kHandOverVariable);
    return path;
}

} // namespace kit
