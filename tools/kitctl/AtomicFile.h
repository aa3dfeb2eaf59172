#pragma once
// Writing an output file so that it is either fully replaced or left exactly as it was.
#include <string>
#include <string_view>

namespace kit::ctl {

// Writes bytes to a temporary file in the target's folder, flushes it to disk and renames it
// over the target. A symbolic link is followed and stays: the file it points to is replaced, or
// made when the link dangles. An existing target keeps its permissions; a new one gets 0666
// less the umask. Throws ToolError
// ("cannot write 'path': reason") on any failure; the target is then untouched and the
// temporary file removed.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace kit::ctl
