/*
 * Sets up folders that differ in owner, sticky bit and write permission, then offers a table of
 * functions that each plant a link or FIFO in one of them. Constructing PlantingFolders comes
 * first, since the functions use its folders and victim. A system call that fails on the way
 * throws through Check(), so a case never runs on a half-made setup.
 */
#include "PlantedTargets.h"

#include "FileBytes.h"
#include "RunProgram.h"

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::test {
namespace {

namespace fs = std::filesystem;

void Check(bool ok, const std::string& what) {
    if (!ok) {
        throw std::runtime_error("cannot " + what);
    }
}

// mkdir's mode is cut by the umask, so chmod sets the exact one, sticky bit included. The group id
// -1 leaves the group as it is.
void MakeFolder(const fs::path& path, mode_t mode, uid_t owner) {
    Check(::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), mode) == 0 &&
              ::chown(path.c_str(), owner, static_cast<gid_t>(-1)) == 0,
          "make the folder " + path.string());
}

// lchown changes the owner of the link itself; chown would follow it and give away the victim
// instead.
std::string Link(const std::string& path, const std::string& to, uid_t owner) {
    Check(::symlink(to.c_str(), path.c_str()) == 0 && ::lchown(path.c_str(), owner, owner) == 0,
          "plant the link " + path);
    return path;
}

const uid_t kOther = kUnprivilegedId;

} // namespace

// Throws where othersShared cannot be given to kOther, so a test has to ask SkipReason() before it
// constructs this.
PlantingFolders::PlantingFolders(const std::string& victimBytes) {
    WriteBytes(Victim(), victimBytes);
    MakeFolder(root_.Path() / "shared", 01777, ::geteuid());
    MakeFolder(root_.Path() / "othersShared", 01777, kOther);
    MakeFolder(root_.Path() / "open", 0777, ::geteuid());
    MakeFolder(root_.Path() / "sticky", 01755, ::geteuid());
}

std::string PlantingFolders::SkipReason() {
    return ::geteuid() == 0 ? "" : "needs root: giving a planted link or FIFO to another user takes chown";
}

std::vector<PlantedCase> PlantedCases() {
    // The functions run after this one has returned, so they capture us by value.
    const uid_t us = ::geteuid();
    return {
        {"another user's link in a shared folder",
         [=](const PlantingFolders& f, const std::string& ext) {
             return Link(f.In("shared", "till" + ext), f.Victim(), kOther);
         },
         true},
        {"our own link through another user's link in a shared folder",
         [=](const PlantingFolders& f, const std::string& ext) {
             // Two hops: the last link is ours and lies in sticky/, where links are followed. Only
             // the middle link, kOther's in shared/, calls for refusal, so a writer that looks at
             // the last link alone fails this case.
             Link(f.In("shared", "planted"), f.Victim(), kOther);
             return Link(f.In("sticky", "mine" + ext), f.In("shared", "planted"), us);
         },
         true},
        {"another user's FIFO in a shared folder",
         [=](const PlantingFolders& f, const std::string& ext) {
             const std::string path = f.In("shared", "till" + ext);
             // chmod undoes what the umask took from 0666, so the FIFO's mode is not what keeps a
             // writer out.
             Check(::mkfifo(path.c_str(), 0666) == 0 && ::chmod(path.c_str(), 0666) == 0 &&
                       ::chown(path.c_str(), kOther, kOther) == 0,
                   "plant the FIFO " + path);
             return path;
         },
         true, true},
        {"the folder owner's link in a shared folder",
         [=](const PlantingFolders& f, const std::string& ext) {
             // The same link owner as in the first case, but here kOther owns the folder too,
             // which is why it is followed.
             return Link(f.In("othersShared", "till" + ext), f.Victim(), kOther);
         },
         false},
        {"our own link in a shared folder",
         [=](const PlantingFolders& f, const std::string& ext) {
             return Link(f.In("shared", "till" + ext), f.Victim(), us);
         },
         false},
        {"another user's link in a folder anyone may write without the sticky bit",
         [=](const PlantingFolders& f, const std::string& ext) {
             return Link(f.In("open", "till" + ext), f.Victim(), kOther);
         },
         false},
        {"another user's link in a sticky folder that only we may write",
         [=](const PlantingFolders& f, const std::string& ext) {
             return Link(f.In("sticky", "till" + ext), f.Victim(), kOther);
         },
         false},
    };
}

} // namespace kit::test
