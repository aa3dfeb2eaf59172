#include "file/OutputTarget.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

constexpr int kMaxLinks = 40; // as the kernel allows in one path

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The kernel's test (fs.protected_symlinks, protected_fifos): an entry of a folder that anyone
// may write and that has the sticky bit, owned neither by this user nor by the folder's owner.
// Root is held to it too: root is whom such a link is planted for.
bool IsStrangersInSharedFolder(const struct stat& entry, const std::filesystem::path& path) {
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

bool IsFifoOrDevice(mode_t mode) {
    return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

OutputTarget Refused(std::string path, const char* refusal) {
    return {std::move(path), EACCES, refusal};
}

} // namespace

std::string OutputTarget::Reason() const {
    return refusal != nullptr ? refusal : std::strerror(error);
}

OutputTarget ResolveOutputTarget(const std::string& path) {
    std::filesystem::path target = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat entry {};
        if (::lstat(target.c_str(), &entry) != 0) {
            return {target.string()};
        }
        if (IsFifoOrDevice(entry.st_mode) && IsStrangersInSharedFolder(entry, target)) {
            return Refused(target.string(), "it is another user's FIFO or device in a shared folder (one anyone "
                                            "may write, with the sticky bit), which is not written into");
        }
        if (!S_ISLNK(entry.st_mode)) {
            return {target.string()};
        }
        if (IsStrangersInSharedFolder(entry, target)) {
            return Refused(target.string(), "it is a link that another user made in a shared folder (one anyone "
                                            "may write, with the sticky bit), which is not followed");
        }
        if (hop == kMaxLinks) {
            break;
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) {
            return {target.string()};
        }
        target = next.is_absolute() ? next : FolderOf(target) / next;
    }
    return {path, ELOOP};
}

} // namespace kit
