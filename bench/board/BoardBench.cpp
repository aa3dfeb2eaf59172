// Time from a click on a key to the key set board on screen: the board constructed over the
// main window, shown and painted on the offscreen platform, then discarded, as each click does.
// Prints the first opening (pictures and templates not yet read) and the median of the rest.
// Usage: board_bench [runs]   (default 200)
#include "ui/app/CTallowKitApp.h"
#include "ui/app/RunProgram.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/setting/CKeyboardDlg.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double OpenBoardMs(kit::CTallowKitApp& app, kit::CTallowKitDlg& window) {
    const auto start = Clock::now();
    {
        kit::CKeyboardDlg board(app, &window);
        board.SetCardMode(false);
        board.show();
        board.repaint(); // painted now, not when the event loop gets to it
        QApplication::processEvents();
        const auto shown = Clock::now();
        board.hide();
        return std::chrono::duration<double, std::milli>(shown - start).count();
    }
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
    app.config().SetKeySequence(0, 0, sequence);

    const double first = OpenBoardMs(app, window);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(OpenBoardMs(app, window));
        QApplication::processEvents(); // the deferred deletions of the closed board
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p90 = times[times.size() * 9 / 10];
    std::printf("board construct+show+paint: first %.2f ms, median %.2f ms, 90th percentile %.2f ms (%d runs)\n", first,
                median, p90, runs);
    return 0;
}
