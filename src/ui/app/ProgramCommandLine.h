#pragma once
// What the four programs take on their command line: --help and --version, and Qt's own options
// (-platform, -style, ...). The programs open their window with no other argument.
#include "model/ModelProfile.h"

#include <QStringList>

#include <optional>

namespace kit {

// The program's version as its about box shows it, without the "V": "2.2" for SorrelKit.
QString ProgramVersion(const ModelProfile& profile);

// Answers --help and --version on stdout before any window exists, so that they work without a
// display; the exit code then, or nothing when the window is to open.
std::optional<int> AnswerHelpOrVersion(const ModelProfile& profile, int argc, char** argv);

// After the application has taken Qt's own options out of arguments: refuses what is left, with
// one line on stderr and exit code 2, as kitctl and kitemu refuse bad usage; nothing when all is
// well.
std::optional<int> RefuseOtherArguments(const ModelProfile& profile, const QStringList& arguments);

} // namespace kit
