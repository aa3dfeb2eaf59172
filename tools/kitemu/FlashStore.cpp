#include "FlashStore.h"

#include "file/AtomicFile.h"
#include "file/FileNameText.h"
#include "file/InputFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::emu {
namespace {

std::string Shown(const std::string& path) {
    return "'" + MessageFileName(path) + "'";
}

// The state is a regular file; a folder, a FIFO (which would block the start for good) or a
// device is refused with its kind.
std::string NotAStateFile(const std::string& path, mode_t mode) {
    const char* kind = S_ISDIR(mode) ? "a folder" : S_ISFIFO(mode) ? "a FIFO" : "not a regular file";
    return "cannot use " + Shown(path) + " as the state file: it is " + kind;
}

constexpr std::string_view kTemporaryInfix = ".tmp-";

// The process number in a temporary state file's name (state name, ".tmp-", digits, then "-"
// and the unique suffix, or nothing as older runs named it), or 0.
pid_t OwnerOfTemporary(std::string_view name, std::string_view stateName) {
    if (name.size() <= stateName.size() + kTemporaryInfix.size() || !name.starts_with(stateName) ||
        name.substr(stateName.size(), kTemporaryInfix.size()) != kTemporaryInfix) {
        return 0;
    }
    const std::string_view rest = name.substr(stateName.size() + kTemporaryInfix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    const bool named = end == rest.data() + rest.size() || *end == '-';
    return error == std::errc() && named ? pid : 0;
}

bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

} // namespace

bool FlashStore::Load(std::string& error) {
    // Read with the bound of the image: a larger file is refused before a byte is read.
    InputFile file = ReadInputFile(path_, image_.size());
    switch (file.failure) {
    case InputFileFailure::CannotOpen:
        if (file.error == ENOENT) {
            std::fill(image_.begin(), image_.end(), std::uint8_t{0});
            return true;
        }
        [[fallthrough]];
    case InputFileFailure::CannotRead:
        error = "cannot read " + Shown(path_) + ": " + std::strerror(file.error);
        return false;
    case InputFileFailure::NotRegularFile:
        error = NotAStateFile(path_, file.type);
        return false;
    case InputFileFailure::TooLarge:
    case InputFileFailure::None:
        break;
    }
    if (file.size != image_.size() || file.bytes.size() != image_.size()) {
        error = Shown(path_) + " holds " + std::to_string(file.size) + " bytes; this keyboard's image has " +
                std::to_string(image_.size()) + " (a state file of another model?)";
        return false;
    }
    std::copy(file.bytes.begin(), file.bytes.end(), image_.begin());
    return true;
}

void FlashStore::RemoveLeftoverTemporaries() const {
    const std::filesystem::path state(path_);
    const std::string stateName = state.filename().string();
    std::error_code error; // a folder that cannot be listed has nothing to remove
    for (std::filesystem::directory_iterator entry(FolderOf(path_), error), end; !error && entry != end;
         entry.increment(error)) {
        const pid_t owner = OwnerOfTemporary(entry->path().filename().string(), stateName);
        // Another kitemu on the same state may be committing right now: its file stays.
        if (owner > 0 && (owner == ::getpid() || ProcessIsGone(owner))) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

bool FlashStore::Commit(std::span<const std::uint8_t> image, std::string& error) {
    // path_ is the end of the state path's links (a link planted in its place since is followed
    // only under ReplaceFileAtomically's rule). The temporary file carries the process number, so that a later start
    // can tell an ended run's leftover from another kitemu's commit in progress; its unique suffix keeps anyone from
    // planting a link under the name beforehand.
    AtomicWriteOptions options;
    options.temporaryPrefix = path_ + std::string(kTemporaryInfix) + std::to_string(::getpid()) + "-";
    const AtomicWriteResult result = ReplaceFileAtomically(
        path_, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), options);
    if (!result.Succeeded()) {
        const bool creating = result.failedStep == AtomicWriteStep::CreateTemporary;
        error = (creating ? "cannot create a temporary file beside " : "cannot store ") + Shown(path_) + ": " +
                result.Reason();
        return false;
    }
    image_.assign(image.begin(), image.end());
    return true;
}

} // namespace kit::emu
