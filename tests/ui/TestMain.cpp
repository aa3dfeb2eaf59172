// Runs the window tests with a QApplication on the offscreen platform, in private data and
// runtime folders so that Language.ini and the emulator's socket of one test are never seen
// by another.
#include "ui/app/RunProgram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    const QByteArray data = (home.path() + QStringLiteral("/data")).toLocal8Bit();
    const QByteArray runtime = (home.path() + QStringLiteral("/runtime")).toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(data));
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_DATA_HOME", data.constData(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    kit::SetUpAppearance();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
