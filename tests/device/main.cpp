// The device tests need an application object: the library's messages are posted Qt events. The
// configurations that writes keep go to a state folder of the run's own, not the user's.
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const kit::test::FolderInEnvironment state("XDG_STATE_HOME");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
