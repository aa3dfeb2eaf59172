#pragma once
// A file's name as text. On Linux a name is any bytes but '/' and 0x00: it can hold a line
// break, control characters or bytes that are not UTF-8. Where a name is shown, it must neither
// break the line it stands in nor make that line invalid text.
#include <string>
#include <string_view>

namespace kit {

// For the "* @file" line of a saved configuration: every byte that is not part of a printable
// UTF-8 character (control characters, line breaks, invalid sequences) and every '<' and '>'
// (which the reader would take for a record) becomes '?', as a lossy code-page conversion shows
// it. The line stays one line and never adds a record to the file.
std::string HeaderFileName(std::string_view name);

// For a one-line message: printable UTF-8 stays as it is; a backslash, control characters and
// invalid bytes are escaped as \\, \n, \r, \t and \xNN, so that every name reads back unambiguously.
std::string MessageFileName(std::string_view name);

} // namespace kit
