#pragma once
// Starts a new instance of the running program, without arguments and without a shell.
// Tests replace the start with a hook so that nothing is started.
#include <QString>

#include <functional>

namespace kit {

// Returns whether the new process was started; a failure is not reported to the user. A
// hand-over file, when given, is named to the new instance in its environment (ConfigHandOver).
bool RestartProgram(const QString& handOverFile = {});
void SetRestartHook(std::function<bool(const QString& handOverFile)> hook);

} // namespace kit
