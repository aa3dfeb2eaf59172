/*
 * Hands the arguments to RunProgram with the path that KITCTL_PATH fixes at build time.
 */
#include "Kitctl.h"

namespace kit::test {

std::string KitctlPath() {
    return KITCTL_PATH;
}

ProgramResult RunKitctl(const std::vector<std::string>& args, const ProgramOptions& options) {
    return RunProgram(KitctlPath(), args, options);
}

} // namespace kit::test
