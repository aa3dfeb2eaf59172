#pragma once
// Reading a file that a user names or that a program finds at start: opened without waiting,
// read only when it is a regular file, and never more than a bound. A FIFO would wait for a
// writer that may never come, a device may never end, and a wrong path (a disk image, a video)
// would be read into memory whole; each is refused instead. Standard library and POSIX only:
// kitctl's inputs, kitemu's state file and the windows' Open and language file are read here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kit {

// Far beyond any configuration file or device image.
inline constexpr std::size_t kMaxInputFileBytes = 64u * 1024u * 1024u;

enum class InputFileFailure { None, CannotOpen, NotRegularFile, TooLarge, CannotRead };

struct InputFile {
    std::string bytes;
    InputFileFailure failure = InputFileFailure::None;
    int error = 0;          // the errno of CannotOpen and CannotRead
    mode_t type = 0;        // the file's type bits (S_IFMT), once known
    std::uint64_t size = 0; // the size the file gave, once known

    bool Ok() const { return failure == InputFileFailure::None; }
};

// The whole file when it is a regular file (links followed) of at most limit bytes.
InputFile ReadInputFile(const std::string& path, std::size_t limit = kMaxInputFileBytes);

// The first count bytes (all of a shorter file) of a regular file of any size.
InputFile ReadInputFileStart(const std::string& path, std::size_t count);

} // namespace kit
