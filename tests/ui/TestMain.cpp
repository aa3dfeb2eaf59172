// Runs the window tests with a QApplication on the offscreen platform, in private data and
// runtime folders so that Language.ini and the emulator's socket of one test are never seen
// by another.
#include "ui/main/RunProgram.h"

#include "support/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const kit::test::FolderInEnvironment data("XDG_DATA_HOME");
    const kit::test::PrivateRuntime runtime;
    const kit::test::FolderInEnvironment state("XDG_STATE_HOME"); // the configurations transfers keep
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    kit::SetUpAppearance();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
