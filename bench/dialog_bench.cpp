// Time from a setting command of the main window until its dialog has been painted, on the
// offscreen platform: the card setting, key property and about dialogs in both languages.
// Each opening is one repetition; the median is the figure to compare with one frame (16 ms).
// The very first opening of each dialog in the process is printed before the benchmarks.
#include "device/DeviceTransport.h"
#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/device/CTallowInterface.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/RunProgram.h"
#include "ui/platform/UiResources.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Stops the clock when the command's modal dialog has been painted once, then closes it.
class FirstPaintOfModal : public QObject {
public:
    // The clock and the result are held by reference and written from a timer callback, so both
    // must outlive the watcher; OpenOnce declares them before it.
    FirstPaintOfModal(QWidget* owner, QElapsedTimer& clock, double& milliseconds)
        : owner_(owner), clock_(clock), milliseconds_(milliseconds) {}
    // Installed on the application, so it sees the events of every widget. A paint of any child
    // counts too, because window() climbs to the top-level window, which must be the active modal
    // one and not the owner.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window != owner_ && window == QApplication::activeModalWidget()) {
                // Set before the timer is queued, so that further paints arriving before it fires
                // do not queue a second stop and close.
                done_ = true;
                // A filter runs before the widget handles the event, so reading the clock here
                // would leave out the painting itself. The zero timer fires from the event loop
                // afterwards, and is dropped if the dialog is destroyed first.
                QTimer::singleShot(0, window, [this, window] {
                    milliseconds_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
                    window->close();
                });
            }
        }
        return false;
    }

private:
    QWidget* owner_;
    QElapsedTimer& clock_;
    double& milliseconds_;
    bool done_ = false;
};

// A main window with its own application object and no keyboard behind it. The language is set
// before the dialog is built, and app is declared before dialog so that the dialog, which was
// given app, is destroyed first.
struct MainWindow {
    explicit MainWindow(kit::StringSet language) : app(kit::ProfileFor(kit::Model::Tallow)) {
        app.InitInstance();
        kit::UiResources::SetInterfaceSet(language);
        dialog = std::make_unique<kit::CTallowKitDlg>(
            app, std::make_unique<kit::CTallowInterface>(std::make_unique<kit::NoDeviceTransport>(),
                                                         kit::CTallowInterface::Options{}));
        dialog->show();
        // Handles the main window's own show and paint events now, so that they do not fall into
        // the first measured opening.
        QApplication::processEvents();
    }
    kit::CTallowKitApp app;
    std::unique_ptr<kit::CTallowKitDlg> dialog;
};

// Relies on Dispatch returning only after the modal dialog has closed, because the result is read
// straight afterwards. The result stays -1 if no modal dialog was painted.
double OpenOnce(kit::CTallowKitDlg& dialog, int command) {
    QElapsedTimer clock;
    double milliseconds = -1;
    FirstPaintOfModal watcher(&dialog, clock, milliseconds);
    qApp->installEventFilter(&watcher);
    clock.start();
    dialog.Commands().Dispatch(command);
    qApp->removeEventFilter(&watcher);
    return milliseconds;
}

// Set by main before the benchmarks run. They cannot be built during static initialisation, when
// the benchmarks are registered, since widgets need the QApplication first.
MainWindow* english = nullptr;
MainWindow* chinese = nullptr;

void OpenDialog(benchmark::State& state, int command, bool inChinese) {
    MainWindow& window = inChinese ? *chinese : *english;
    // The interface language is shared by the whole process and both windows exist at once, so it
    // is chosen again for each benchmark, outside the timed part.
    kit::UiResources::SetInterfaceSet(inChinese ? kit::StringSet::Chinese : kit::StringSet::English);
    for (auto _ : state) {
        // The benchmark library expects seconds: an opening of 25 ms is passed as 0.025.
        state.SetIterationTime(OpenOnce(*window.dialog, command) / 1000.0);
    }
}

// Manual time leaves the closing of the dialog out of the figure. With one iteration per
// repetition, the median of 31 is the 16th slowest single opening and not a mean of several.
#define DIALOG_BENCHMARK(name, command, inChinese)                                                                     \
    BENCHMARK_CAPTURE(OpenDialog, name, command, inChinese)                                                            \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->Repetitions(31)                                                                                              \
        ->ReportAggregatesOnly(true)

DIALOG_BENCHMARK(card_en, kit::res::commands::kCardSetting, false);
DIALOG_BENCHMARK(card_zh, kit::res::commands::kCardSetting, true);
DIALOG_BENCHMARK(keyproperty_en, kit::res::commands::kKeyProperty, false);
DIALOG_BENCHMARK(keyproperty_zh, kit::res::commands::kKeyProperty, true);
DIALOG_BENCHMARK(about_en, kit::res::commands::kAbout, false);
DIALOG_BENCHMARK(about_zh, kit::res::commands::kAbout, true);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kit::SetUpAppearance();
    MainWindow englishWindow(kit::StringSet::English);
    MainWindow chineseWindow(kit::StringSet::Chinese);
    english = &englishWindow;
    chinese = &chineseWindow;
    for (const auto& [name, command] :
         {std::pair{"card", kit::res::commands::kCardSetting},
          std::pair{"keyproperty", kit::res::commands::kKeyProperty}, std::pair{"about", kit::res::commands::kAbout}}) {
        // Building the Chinese window last left the process in Chinese, so English is set again
        // before the openings.
        kit::UiResources::SetInterfaceSet(kit::StringSet::English);
        std::printf("first opening in the process, %s (en): %.2f ms\n", name, OpenOnce(*english->dialog, command));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
