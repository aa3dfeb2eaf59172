#pragma once
// Where a write to a path ends up, and whether it may go there. A link named as an output is
// followed, so that saving through it updates the file it points to; but in a shared folder
// (one anyone may write, with the sticky bit, as /tmp) the writer keeps to the rule the kernel
// applies to the links it follows itself: a link there that is owned neither by this user nor
// by the folder's owner is not followed, and a FIFO or device there of such an owner is not
// written into. Otherwise another user could plant "till.dat -> /etc/something" and have the
// writer replace a file of their choosing, or feed it a FIFO that holds it. Everywhere else
// links are followed freely. Standard library and POSIX only: every writer of the product asks
// here before it writes (ReplaceFileAtomically, kitctl's outputs, the windows' Save, kitemu's
// state file).
#include <string>

namespace kit {

struct OutputTarget {
    // The file to write into or to replace: path itself unless path is a link, else the file at
    // the end of its links (for a dangling link, the file it names, to be made).
    std::string path;
    // 0, or why nothing may be written: EACCES with refusal set for the rule above, ELOOP for
    // too many links.
    int error = 0;
    const char* refusal = nullptr; // what the rule refused, as a sentence's end

    bool Allowed() const { return error == 0; }
    // The reason to show after "cannot write 'path': ".
    std::string Reason() const;
};

// Follows the links that path names (only its last component; the folders on the way are the
// kernel's to resolve) and applies the rule at each of them and at the file they reach. A path
// that cannot be examined (missing, in a folder that cannot be searched) is returned as it is:
// the write itself then reports what is wrong.
OutputTarget ResolveOutputTarget(const std::string& path);

} // namespace kit
