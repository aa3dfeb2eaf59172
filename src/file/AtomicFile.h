#pragma once
// Replacing a file so that it holds either all of its old bytes or all of the new ones, also
// after a crash or a power cut: the new bytes go to a temporary file in the target's folder,
// are flushed to disk, and the temporary file is renamed over the target. Standard library and
// POSIX only: kitctl's outputs, the windows' Save and kitemu's state file are written this way.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kit {

struct AtomicWriteOptions {
    // Where the bytes go first: a new file, this prefix followed by a unique suffix of six
    // characters; it must name the target's folder for the rename to be atomic. Empty: a hidden
    // file ".NAME." beside the target. The file is always made new (never an existing file,
    // never through a link), so that in a folder others may write nobody can plant a link that
    // has the writer replace a file of their choosing.
    std::string temporaryPrefix;
    // The permissions the target gets; none: those the temporary file was made with (0600 less
    // the umask).
    std::optional<mode_t> mode;
    // As a program's Save and a shell's redirection treat an existing file: it keeps its
    // permissions, and one this user may not write (a read-only file) is refused with EACCES,
    // although the rename would need only the folder's permission; a new file gets 0666 less
    // the umask. Takes the place of mode.
    bool likeExistingFile = false;
};

// The step that failed, so that a caller can name the file the failure concerns.
// Refused: the target may not be written (ResolveOutputTarget's rule, too many links, a
// read-only file with likeExistingFile).
enum class AtomicWriteStep { None, Refused, CreateTemporary, Write, Rename };

struct AtomicWriteResult {
    AtomicWriteStep failedStep = AtomicWriteStep::None;
    int error = 0;                 // the errno of the failed step
    const char* refusal = nullptr; // the rule's own words when it refused the target

    bool Succeeded() const { return failedStep == AtomicWriteStep::None; }
    // Why it failed, to show after the file's name.
    std::string Reason() const;
};

// Writes bytes to the temporary file, syncs and closes it, renames it over target and syncs the
// folder, so that the rename lasts too. A link named target is followed, under the rule of
// ResolveOutputTarget (file/OutputTarget.h), and stays: the file it points to is replaced. On
// any failure the target is as it was and the temporary file is removed.
AtomicWriteResult ReplaceFileAtomically(const std::string& target, std::string_view bytes,
                                        const AtomicWriteOptions& options = {});

// Writes every byte to fd, going on after interruptions and short writes. 0 when all were
// written, otherwise the errno of the write that failed.
int WriteAllBytes(int fd, std::string_view bytes);

} // namespace kit
