#pragma once
// A failure that ends a command: its message becomes the one line kitctl prints on stderr.
#include "ExitCodes.h"

#include "file/FileNameText.h"

#include <stdexcept>
#include <string>

namespace kit::ctl {

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message, int exitCode = kExitUsage)
        : std::runtime_error(message), exitCode_(exitCode) {}

    int ExitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// "'name'": how every message names a file. A line break, control character or byte that is
// not UTF-8 in the name is escaped, so the message stays one readable line.
inline std::string Quoted(const std::string& path) {
    return "'" + MessageFileName(path) + "'";
}

} // namespace kit::ctl
