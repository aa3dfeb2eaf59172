#pragma once
// Where every output file of kitctl goes (convert, pack, unpack, read and each legend sheet): a
// regular file is replaced atomically; anything else that exists (a FIFO, a device, a
// terminal) is written into as it is; "-" is standard output.
#include <string>
#include <string_view>

namespace kit::ctl {

// The OUT argument that stands for standard output.
inline constexpr std::string_view kStandardOutputName = "-";

// Writes bytes to path. A path that (after following links) names an existing FIFO, device or
// other file that is neither a regular file nor a folder is opened and written straight into,
// with no temporary file and no rename, so the pipe or device receives the bytes and stays what
// it is. A link to a regular file is followed and stays; the file is replaced atomically
// (ReplaceFileAtomically) and keeps its permissions, a new one gets 0666 less the umask. A
// folder is refused, and so is an existing file that the user may not write (a read-only file,
// "Permission denied"), just as a FIFO or device that the user may not open for writing is.
// In a shared folder (anyone may write it, sticky bit) another user's link, FIFO or device is
// refused and nothing is written (ResolveOutputTarget).
// The path is used byte for byte, whatever its encoding. Throws ToolError ("cannot write
// 'path': reason") on failure; a regular target is then untouched.
void WriteOutputFile(const std::string& path, std::string_view bytes);

} // namespace kit::ctl
