// Time from a click on a key to the key set board on screen: the board constructed over the
// main window, shown and painted on the offscreen platform, then discarded, as each click does.
// Prints the first opening (pictures and templates not yet read) and the median of the rest, as
// wall time and as the process's CPU time (which other processes' load does not inflate).
// Usage: board_bench [runs]   (default 200)
#include "ui/app/CTallowKitApp.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/programs/RunProgram.h"
#include "ui/setting/CKeyboardDlg.h"

#include <QApplication>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Opening {
    double wallMs;
    double cpuMs;
};

Opening OpenBoard(kit::CTallowKitApp& app, kit::CTallowKitDlg& window) {
    const auto start = Clock::now();
    const double cpuStart = CpuMs();
    kit::CKeyboardDlg board(app, &window);
    board.SetCardMode(false);
    board.show();
    board.repaint(); // painted now, not when the event loop gets to it
    QApplication::processEvents();
    const Opening opening{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), CpuMs() - cpuStart};
    board.hide();
    return opening;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kit::SetUpAppearance();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    kit::CTallowKitApp app(kit::ProfileFor(kit::Model::Tallow));
    app.InitInstance();
    kit::CTallowKitDlg window(app);
    window.show();
    QApplication::processEvents();
    const std::vector<kit::KeyValue> sequence{kit::kLShiftValue, 47, 30, 50, 50, 36};
    app.Config().SetKeySequence(0, 0, sequence);

    const Opening first = OpenBoard(app, window);
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        const Opening opening = OpenBoard(app, window);
        wall.push_back(opening.wallMs);
        cpu.push_back(opening.cpuMs);
        QApplication::processEvents(); // the deferred deletions of the closed board
    }
    std::printf(
        "board construct+show+paint (%d runs): first %.2f ms wall, %.2f ms CPU; median %.2f ms wall, %.2f ms CPU\n",
        runs, first.wallMs, first.cpuMs, Median(wall), Median(cpu));
    return 0;
}
