/*
 * Stores configurations as files whose names start with a UTC time stamp, so that a folder listing
 * alone gives their order, time and cause. Keep makes the keyboard's folder, compares the new
 * bytes with the newest file there, writes them under a later stamp and then removes the oldest
 * files over the limit. List reads the same names back, newest first, without opening a file. Both
 * reach the folder through FolderFor and see only names that IsKeptName accepts, so the stamp's
 * layout must stay the same in Stamp, IsKeptName and List.
 */
#include "file/KeptConfigStore.h"

#include "file/AtomicFile.h"
#include "file/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

constexpr std::string_view kFolderName = "keyboardkit";
constexpr std::string_view kExtension = ".dat";
// "20270101-012233-123-" before what: sorts by time, a millisecond apart.
constexpr std::size_t kStampLength = 20;

bool PlainByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// Each missing folder of path made, private to the user: what was written on a keyboard is
// nobody else's business.
bool MakeFolders(const std::string& path, std::string& error) {
    // The search starts at 1 so that the leading slash gives no empty part. For "/a/b" it makes
    // "/a", then finds no further slash and makes the whole path. The break must come before the
    // next step, as npos + 1 is 0 and would start the walk again.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // mkdir also gives EEXIST where a plain file has the name, so only this check tells that the
    // path ends in a folder.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    return true;
}

std::string Stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d-", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// Accepts digits with dashes at 8, 15 and 19, then at least one character before the extension.
// Keep deletes by this list, so any other file a user puts in the folder is left alone.
bool IsKeptName(const std::string& name) {
    if (name.size() <= kStampLength + kExtension.size() || !name.ends_with(kExtension)) {
        return false;
    }
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool dash = i == 8 || i == 15 || i == 19;
        if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) {
            return false;
        }
    }
    return true;
}

// The kept files' names, oldest first.
std::vector<std::string> KeptNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (IsKeptName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    // Every field of the stamp is zero-padded to a fixed width, so byte order is time order.
    std::sort(names.begin(), names.end());
    return names;
}

// The configuration without its header, whose file name and date change with every save.
std::string WithoutHeader(std::string_view bytes) {
    std::string body;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.starts_with('*')) {
            body += line;
        }
        bytes.remove_prefix(line.size());
    }
    return body;
}

// Only the newest file counts: A, B, A is kept as three files. A newest file that cannot be read
// counts as different, so the configuration is written rather than lost.
bool SameAsNewest(const std::string& folder, const std::vector<std::string>& names, std::string_view bytes) {
    if (names.empty()) {
        return false;
    }
    const InputFile newest = ReadInputFile(folder + "/" + names.back());
    return newest.Ok() && WithoutHeader(newest.bytes) == WithoutHeader(bytes);
}

} // namespace

std::string IdentityFileName(std::string_view identity) {
    std::string name;
    const auto colon = identity.find(':');
    if (colon != std::string_view::npos && colon > 0 &&
        std::all_of(identity.begin(), identity.begin() + static_cast<std::ptrdiff_t>(colon),
                    [](char c) { return c >= 'a' && c <= 'z'; })) {
        name = std::string(identity.substr(0, colon)) + "-";
        identity.remove_prefix(colon + 1);
    }
    for (const char c : identity) {
        // Unsigned, as a negative char would print as more than two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (PlainByte(byte)) {
            name += c;
        } else {
            // Room for '%', two digits and the closing zero. '%' is itself no plain byte and
            // becomes %25, so "a/b" gives "a%2Fb" while a literal "a%2Fb" gives "a%252Fb".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            name += escaped;
        }
    }
    // "." and ".." are no folder of their own.
    if (name.empty() || name == "." || name == "..") {
        // ".." becomes "%2E.". The min keeps substr from throwing on an empty name, where position
        // 1 is out of range.
        name = "%2E" + name.substr(std::min<std::size_t>(name.size(), 1));
    }
    return name;
}

std::string KeptConfigStore::DefaultRoot() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return std::string(state) + "/" + std::string(kFolderName);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/state/" + std::string(kFolderName);
    }
    return {};
}

std::string KeptConfigStore::FolderFor(const ModelProfile& profile, const std::string& identity) const {
    std::string model(profile.modelName);
    // Lowers A to Z only, so the user's locale cannot change which folder a model gets.
    std::transform(model.begin(), model.end(), model.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return root_ + "/" + model + "/" + IdentityFileName(identity);
}

bool KeptConfigStore::Keep(const ModelProfile& profile, const std::string& identity, std::string_view fileBytes,
                           std::string_view what, std::string& error) const {
    if (root_.empty()) {
        error = "neither XDG_STATE_HOME nor HOME is set";
        return false;
    }
    const std::string folder = FolderFor(profile, identity);
    if (!MakeFolders(folder, error)) {
        return false;
    }
    std::vector<std::string> names = KeptNames(folder);
    if (SameAsNewest(folder, names, fileBytes)) {
        return true;
    }
    // Two in one millisecond: the later waits its turn, so that names keep their order (a clock
    // set back is not waited for long).
    std::string name = Stamp(std::chrono::system_clock::now()) + std::string(what) + std::string(kExtension);
    // The whole name is compared, not just the stamp: after a "write" a "read" of the same
    // millisecond sorts lower and waits, while a "write" after a "read" does not.
    for (int wait = 0; wait < 100 && !names.empty() && name <= names.back(); ++wait) {
        ::usleep(1000);
        name = Stamp(std::chrono::system_clock::now()) + std::string(what) + std::string(kExtension);
    }
    AtomicWriteOptions options;
    options.mode = 0600;
    const AtomicWriteResult written = ReplaceFileAtomically(folder + "/" + name, fileBytes, options);
    if (!written.Succeeded()) {
        error = "cannot write " + folder + "/" + name + ": " + written.Reason();
        return false;
    }
    names.push_back(name);
    // Runs only once the new file is written, so a failed write costs no older one. The sum avoids
    // the unsigned wrap of size minus limit: with limit 20 and 21 names only i = 0 passes.
    for (std::size_t i = 0; i + limit_ < names.size(); ++i) {
        ::unlink((folder + "/" + names[i]).c_str());
    }
    return true;
}

std::vector<KeptConfig> KeptConfigStore::List(const ModelProfile& profile, const std::string& identity) const {
    const std::string folder = FolderFor(profile, identity);
    std::vector<KeptConfig> kept;
    const auto names = KeptNames(folder);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const std::string& n = *name;
        KeptConfig config;
        config.path = folder + "/" + n;
        config.when = n.substr(0, 4) + "-" + n.substr(4, 2) + "-" + n.substr(6, 2) + " " + n.substr(9, 2) + ":" +
                      n.substr(11, 2) + ":" + n.substr(13, 2);
        // "20270101-012233-123-read.dat" has 28 characters, and 28 - 20 - 4 leaves the 4 of
        // "read". IsKeptName has checked the length, so this cannot wrap.
        config.what = n.substr(kStampLength, n.size() - kStampLength - kExtension.size());
        kept.push_back(std::move(config));
    }
    return kept;
}

} // namespace kit
