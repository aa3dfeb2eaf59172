#pragma once
// Starts a new instance of the running program, without arguments and without a shell.
// Tests replace the start with a hook so that nothing is started.
#include <functional>

namespace kit {

// Returns whether the new process was started; a failure is not reported to the user.
bool RestartProgram();
void SetRestartHook(std::function<bool()> hook);

} // namespace kit
