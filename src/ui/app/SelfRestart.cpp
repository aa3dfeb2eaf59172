#include "ui/app/SelfRestart.h"

#include <QCoreApplication>
#include <QProcess>

namespace kit {
namespace {

std::function<bool()>& Hook() {
    static std::function<bool()> hook;
    return hook;
}

} // namespace

void SetRestartHook(std::function<bool()> hook) { Hook() = std::move(hook); }

bool RestartProgram() {
    if (Hook()) {
        return Hook()();
    }
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

} // namespace kit
