// The hidraw tests need libumockdev-preload in the process from its start, so that hidapi's
// sysfs, udev and /dev accesses reach the testbed. Run without it, the program starts itself
// again with it, so that ctest and a developer can run it as it is. Programs it runs (kitctl)
// inherit the preload and the testbed.
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kPreload = "libumockdev-preload.so.0";

void RestartWithPreload(char** argv) {
    const char* current = std::getenv("LD_PRELOAD");
    if (current != nullptr && std::strstr(current, "libumockdev-preload") != nullptr) {
        return;
    }
    std::string preload = kPreload;
    if (current != nullptr && *current != '\0') {
        preload += std::string(":") + current;
    }
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    // Under AddressSanitizer the preload comes before the sanitizer's runtime, which it would
    // otherwise refuse.
    std::string asan = "verify_asan_link_order=0";
    if (const char* options = std::getenv("ASAN_OPTIONS"); options != nullptr && *options != '\0') {
        asan = std::string(options) + ":" + asan;
    }
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::perror("cannot restart with libumockdev-preload");
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    RestartWithPreload(argv);
    const kit::test::FolderInEnvironment state("XDG_STATE_HOME"); // what writes keep stays the run's
    QCoreApplication app(argc, argv);                             // the device library's messages are posted Qt events
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
