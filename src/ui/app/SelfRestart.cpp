/*
 * Starts the program again as a detached process and names the hand-over file to it in an
 * environment variable, or lets an installed hook take the call instead.
 */
#include "ui/app/SelfRestart.h"

#include "ui/app/ConfigHandOver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace kit {
namespace {

std::function<bool(const QString&)>& Hook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

} // namespace

void SetRestartHook(std::function<bool(const QString&)> hook) {
    Hook() = std::move(hook);
}

bool RestartProgram(const QString& handOverFile) {
    if (Hook()) {
        return Hook()(handOverFile);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The copied environment may still name the file this instance was started with; without the
    // removal, a restart with no file would pass that name on.
    environment.remove(QString::fromLatin1(kHandOverVariable));
    if (!handOverFile.isEmpty()) {
        environment.insert(QString::fromLatin1(kHandOverVariable), handOverFile);
    }
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

} // namespace kit
