// Time from a real click on a key of the main window to the key set board painted: the mouse
// press and release go to the key button as the platform delivers them, the board is built and
// run modally as a click does, and the clock stops once its first paint has been done. The
// main window first sits idle as after start-up, so that the board's preparation (see
// BoardPreparation.h) runs as it would for a user; --no-prepare leaves it out. Prints the first
// opening of the process and the median of the later ones, as wall and as the process's CPU
// time. One process gives one first opening: scripts/bench-board runs many.
// Usage: board_bench [--no-prepare] [later openings, default 20]
#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/RunProgram.h"
#include "ui/setting/BoardPreparation.h"
#include "ui/setting/CKeyboardDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long the main window sits idle before the first click: about as long as a user takes to
// find a key, well past the preparation's start.
constexpr int kIdleMs = 500;

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Opening {
    double wallMs = 0;
    double cpuMs = 0;
};

// Stops the clock after the board's first paint, then closes the board as the user would.
class BoardPaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* board = qobject_cast<kit::CKeyboardDlg*>(watched);
        if (board != nullptr && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // Queued: runs once the paint event (and its flush) has been handled.
            QTimer::singleShot(0, board, [this, board] {
                end_ = Clock::now();
                cpuEnd_ = CpuMs();
                board->reject();
            });
        }
        return false;
    }

    Opening Click(QWidget& key) {
        painted_ = false;
        const auto start = Clock::now();
        const double cpuStart = CpuMs();
        QTest::mouseClick(&key, Qt::LeftButton); // returns when the board's modal run has ended
        return {std::chrono::duration<double, std::milli>(end_ - start).count(), cpuEnd_ - cpuStart};
    }

private:
    bool painted_ = false;
    Clock::time_point end_;
    double cpuEnd_ = 0;
};

void SitIdle(int ms) {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kit::SetUpAppearance();
    const bool prepare = !(argc > 1 && std::strcmp(argv[1], "--no-prepare") == 0);
    const int countArgument = prepare ? 1 : 2;
    const int runs = argc > countArgument ? std::max(0, std::atoi(argv[countArgument])) : 20;

    kit::CTallowKitApp app(kit::ProfileFor(kit::Model::Tallow));
    app.InitInstance();
    const std::vector<kit::KeyValue> sequence{kit::kLShiftValue, 47, 30, 50, 50, 36};
    app.Config().SetKeySequence(0, 0, sequence);
    kit::CTallowKitDlg window(app);
    if (prepare) {
        kit::PrepareBoardWhenIdle(app, window);
    }
    window.show();
    SitIdle(kIdleMs);

    QWidget* key = window.Control(kit::res::main_dialog::kFirstKeyButton + app.profile.GridSlots().front());
    if (key == nullptr) {
        std::fprintf(stderr, "board_bench: no key button\n");
        return 1;
    }
    BoardPaintWatch watch;
    application.installEventFilter(&watch);
    const Opening first = watch.Click(*key);
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QApplication::processEvents(); // the deferred deletions of the closed board
        const Opening opening = watch.Click(*key);
        wall.push_back(opening.wallMs);
        cpu.push_back(opening.cpuMs);
    }
    std::printf("board click to painted%s: first %.2f ms wall, %.2f ms CPU; later (%d) median %.2f ms wall, %.2f ms "
                "CPU\n",
                prepare ? "" : " (not prepared)", first.wallMs, first.cpuMs, runs, Median(wall), Median(cpu));
    return 0;
}
