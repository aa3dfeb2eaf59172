// Read Keyboard and Write Keyboard through the main window: against a scripted keyboard whose
// messages the tests post themselves, and against kitemu run as a real process (without
// pacing, in a private runtime folder per test).
#include "CommandTestSupport.h"

#include "device/internal/EmulatorTransport.h"
#include "file/ConfigText.h"
#include "file/DeviceImage.h"
#include "file/KeptConfigStore.h"
#include "protocol/EmulatorFolder.h"
#include "res/ResourceIds.h"
#include "support/FileBytes.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"
#include "ui/controls/CButtonCtrl.h"
#include "ui/device/DeviceMessages.h"
#include "ui/main/KeyboardTransfer.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace kit::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWrite = res::commands::kWriteKeyboard;
constexpr int kRead = res::commands::kReadKeyboard;
// How long a wait for the library's news may take before the test fails.
constexpr int kWaitLimitMs = 10000;

// Runs `act`, then handles events until the box's caption changes: waits for the event
// itself, however long a loaded machine takes. The limit only keeps a lost event from hanging
// the test, and fails it.
void WaitForNextCaption(const QWidget& box, const std::function<void()>& act) {
    QSignalSpy changed(&box, &QWidget::windowTitleChanged);
    act();
    EXPECT_TRUE(!changed.isEmpty() || changed.wait(60000)) << "the caption never changed";
}

// A keyboard that is there (or not) and never answers: the library reports it on-line and a
// transfer waits until the test has posted the library's messages itself.
struct SilentKeyboard {
    std::atomic<bool> attached{true};
    std::atomic<bool> mayOpen{true}; // false: attached, but closed to this user
    std::atomic<int> opens{0};
};

class SilentLink final : public DeviceLink {
public:
    LinkResult Send(const proto::Report&, std::chrono::milliseconds timeout) override { return Wait(timeout); }
    LinkResult Receive(proto::Report&, std::chrono::milliseconds timeout) override { return Wait(timeout); }
    void Drain() override {}
    std::string Error() const override { return {}; }

private:
    static LinkResult Wait(std::chrono::milliseconds timeout) {
        std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds(10)));
        return LinkResult::Timeout;
    }
};

class SilentTransport final : public DeviceTransport {
public:
    explicit SilentTransport(std::shared_ptr<SilentKeyboard> keyboard) : keyboard_(std::move(keyboard)) {}
    std::vector<DeviceInfo> Enumerate() override {
        if (!keyboard_->attached) {
            return {};
        }
        return {DeviceInfo{"test:keyboard", "scripted keyboard", keyboard_->mayOpen}};
    }
    std::unique_ptr<DeviceLink> Open(const std::string&, std::string&) override {
        ++keyboard_->opens;
        return std::make_unique<SilentLink>();
    }
    bool Handles(const std::string& selector) const override { return selector.starts_with("test:"); }

private:
    std::shared_ptr<SilentKeyboard> keyboard_;
};

std::unique_ptr<CTallowInterface> SilentInterface(std::shared_ptr<SilentKeyboard> keyboard) {
    CTallowInterface::Options options;
    options.stallTimeout = std::chrono::hours(1); // ends only when the window closes
    options.pollInterval = 20ms;
    return std::make_unique<CTallowInterface>(std::make_unique<SilentTransport>(std::move(keyboard)), options);
}

std::unique_ptr<CTallowInterface> EmulatorInterface(Model model) {
    CTallowInterface::Options options;
    options.stallTimeout = 5s;
    options.pollInterval = 20ms;
    options.packetCount = ProfileFor(model).packetCount;
    return std::make_unique<CTallowInterface>(
        std::make_unique<EmulatorTransport>(std::vector<std::string>{EmulatorModelName(model)}), options);
}

// What a keyboard gives back after it was written with config (the image codec's round trip).
KeyConfig ThroughKeyboard(const KeyConfig& config, const ModelProfile& profile) {
    KeyConfig read = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    UnpackDeviceImage(ReadImageFromWriteImage(PackDeviceImage(config, profile)), profile, read);
    return read;
}

CMsgBox* ProgressBoxOf(const MainWindowFixture& w) {
    const KeyboardTransfer* transfer = FindKeyboardTransfer(*w.dialog);
    return transfer != nullptr ? transfer->ProgressBox() : nullptr;
}

// Lets progress boxes run for real; every other box gets `answer` (or runs too, when it gives
// nothing). A box still open after the limit is ended, so a lost result fails the test
// instead of hanging it.
class BoxScript {
public:
    using Answer = std::function<std::optional<int>(const CMsgBox&)>;
    explicit BoxScript(Answer answer, Answer onProgressBox = {}) {
        CMsgBox::SetAnswerer([answer = std::move(answer),
                              onProgressBox = std::move(onProgressBox)](const CMsgBox& box) -> std::optional<int> {
            if (box.ControlSet() == CMsgBox::MSGBOX_PROGRESS) {
                return onProgressBox ? onProgressBox(box) : std::nullopt;
            }
            return answer(box);
        });
        watchdog_.setInterval(20000);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            timedOut = true;
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                box->done(IDCANCEL);
            }
        });
        watchdog_.start();
    }
    bool timedOut = false;

private:
    QTimer watchdog_;
};

// The boxes shown, as (text string, style) after the title: 44 for the transfer's boxes.
std::vector<std::pair<QString, int>> Shown() {
    std::vector<std::pair<QString, int>> shown;
    for (const CMsgBox::Shown& box : CMsgBox::ShownBoxes()) {
        shown.emplace_back(box.title + u'|' + box.text, box.style);
    }
    return shown;
}

std::pair<QString, int> Box(int title, int text, int style) {
    return {UiResources::String(title) + u'|' + UiResources::String(text), style};
}

// ---------------------------------------------------------------------------------------------
// Scripted keyboard: the messages come from the test.

class ScriptedTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        keyboard_ = std::make_shared<SilentKeyboard>();
        w_ = std::make_unique<MainWindowFixture>(Model::Tallow, StringSet::English, SilentInterface(keyboard_));
        ASSERT_TRUE(QTest::qWaitFor([this] { return w_->dialog->DeviceConnected(); }, kWaitLimitMs));
        FillSample(w_->Config(), w_->Profile());
    }
    void TearDown() override { w_.reset(); }

    PrivateDataHome home_;
    std::shared_ptr<SilentKeyboard> keyboard_;
    std::unique_ptr<MainWindowFixture> w_;
};

TEST_F(ScriptedTransferTest, OfflineSaysNoDeviceAndCallsNothing) {
    keyboard_->attached = false;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w_->dialog->DeviceConnected(); }, kWaitLimitMs));
    const KeyConfig before = w_->Config();
    for (const int command : {kRead, kWrite}) {
        CMsgBox::ClearShown();
        BoxScript script([](const CMsgBox&) { return IDOK; });
        w_->Run(command);
        QTest::qWait(200); // a transfer started by mistake would post its result
        EXPECT_EQ(Shown(), (std::vector{Box(34, 35, 0x31)})) << command;
    }
    EXPECT_EQ(keyboard_->opens, 0);
    EXPECT_TRUE(SameConfig(w_->Config(), before, w_->Profile()));
}

// While the keyboard is attached but closed to the user, Read and Write say so (not "connect
// the cable"); once it is unplugged they say there is no keyboard again.
TEST_F(ScriptedTransferTest, ClosedKeyboardSaysNoPermissionUntilItIsGone) {
    const std::pair<QString, int> noAccess{
        UiResources::String(60) + u'|' + UiResources::String(61).arg(QStringLiteral("tallow")), 0x31};
    BoxScript script([](const CMsgBox&) { return IDOK; });
    CMsgBox::ClearShown();
    keyboard_->mayOpen = false;
    ASSERT_TRUE(QTest::qWaitFor([this] { return w_->dialog->DeviceClosedToUser(); }, kWaitLimitMs));
    for (const int command : {kRead, kWrite}) {
        CMsgBox::ClearShown();
        w_->Run(command);
        EXPECT_EQ(Shown(), (std::vector{noAccess})) << command;
    }
    keyboard_->attached = false;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w_->dialog->DeviceClosedToUser(); }, kWaitLimitMs));
    CMsgBox::ClearShown();
    w_->Run(kWrite);
    EXPECT_EQ(Shown(), (std::vector{Box(34, 35, 0x31)}));
    EXPECT_EQ(keyboard_->opens, 0);
}

struct ResultCase {
    const char* name;
    int command;
    int result; // what the test posts as the library's result
    int text;   // of the result box
    int style;
    bool unpacks;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptedResults : public ScriptedTransferTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ScriptedResults, ResultBoxOnTopThenTheProgressBoxCloses) {
    const ResultCase& c = GetParam();
    KeyConfig expected = w_->Config();
    if (c.unpacks) { // the scripted keyboard never fills the buffer: it is applied as read
        UnpackDeviceImage(DeviceImage(DeviceImageBytes(w_->Profile()), 0), w_->Profile(), expected);
    }
    bool progressOpenUnderResult = false;
    BoxScript script(
        [&](const CMsgBox&) {
            progressOpenUnderResult = ProgressBoxOf(*w_) != nullptr;
            return std::optional<int>(IDOK);
        },
        [&](const CMsgBox&) {
            PostWindowMessage(w_->dialog.get(), UM_TRANSFER_PROGRESS, 37);
            PostWindowMessage(w_->dialog.get(), UM_TRANSFER_RESULT, c.result);
            return std::optional<int>();
        });
    w_->Run(c.command);

    EXPECT_FALSE(script.timedOut);
    EXPECT_EQ(Shown(), (std::vector{Box(44, 45, 0x44), Box(44, c.text, c.style)}));
    EXPECT_TRUE(progressOpenUnderResult);
    EXPECT_EQ(ProgressBoxOf(*w_), nullptr);
    EXPECT_TRUE(SameConfig(w_->Config(), expected, w_->Profile()));
    // The library's worker opens the keyboard on its own thread, possibly after the scripted
    // result has already been handled: wait for it rather than race it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboard_->opens.load() == 1; }, kWaitLimitMs));
    EXPECT_EQ(keyboard_->opens, 1);
}

// Results outside 1..4 are no result the library gives; the running transfer is reported as
// failed rather than with an empty box.
INSTANTIATE_TEST_SUITE_P(EveryResult, ScriptedResults,
                         ::testing::Values(ResultCase{"ReadFailed", kRead, kReadFailed, 43, 0x31, false},
                                           ResultCase{"ReadSucceeded", kRead, kReadSucceeded, 42, 0x21, true},
                                           ResultCase{"WriteFailed", kWrite, kWriteFailed, 41, 0x31, false},
                                           ResultCase{"WriteSucceeded", kWrite, kWriteSucceeded, 40, 0x21, false},
                                           ResultCase{"ZeroDuringRead", kRead, 0, 43, 0x31, false},
                                           ResultCase{"FiveDuringRead", kRead, 5, 43, 0x31, false},
                                           ResultCase{"ZeroDuringWrite", kWrite, 0, 41, 0x31, false},
                                           ResultCase{"MinusOneDuringWrite", kWrite, -1, 41, 0x31, false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ScriptedTransferTest, ProgressMovesTheBarAlsoUnderTheResultBox) {
    struct Seen {
        int bar = -1;
        QString caption;
        bool resultBoxOnTop = false;
    };
    Seen beforeResult;
    Seen underResult;
    // Posts a percentage and looks once the progress box has shown it: its caption changes
    // with every new percentage, so that is the event to wait for.
    const auto postAndLook = [this](int percent, Seen& seen) {
        CMsgBox* box = ProgressBoxOf(*w_);
        ASSERT_NE(box, nullptr);
        WaitForNextCaption(*box, [&] { PostWindowMessage(w_->dialog.get(), UM_TRANSFER_PROGRESS, percent); });
        CMsgBox* progress = ProgressBoxOf(*w_);
        ASSERT_NE(progress, nullptr);
        ASSERT_NE(progress->ProgressBar(), nullptr);
        seen.bar = progress->ProgressBar()->value();
        seen.caption = progress->windowTitle();
        const auto* top = qobject_cast<CMsgBox*>(QApplication::activeModalWidget());
        seen.resultBoxOnTop = top != nullptr && top != progress;
    };
    BoxScript script(
        [&](const CMsgBox& resultBox) {
            QTimer::singleShot(0, [&, box = QPointer<const CMsgBox>(&resultBox)] {
                postAndLook(80, underResult);
                if (box) {
                    const_cast<CMsgBox*>(box.data())->done(IDOK);
                }
            });
            return std::optional<int>(); // shown for real, closed by the timer above
        },
        [&](const CMsgBox& progressBox) {
            QTimer::singleShot(0, [&] {
                // The library reports 0% from its worker when the transfer starts; let that
                // arrive first so that it cannot overtake the progress posted here.
                if (!progressBox.windowTitle().endsWith(u"[0%]")) {
                    WaitForNextCaption(progressBox, [] {});
                }
                EXPECT_TRUE(progressBox.windowTitle().endsWith(u"[0%]"));
                postAndLook(37, beforeResult);
                PostWindowMessage(w_->dialog.get(), UM_TRANSFER_RESULT, kWriteSucceeded);
            });
            return std::optional<int>();
        });
    w_->Run(kWrite);

    EXPECT_FALSE(script.timedOut);
    EXPECT_EQ(beforeResult.bar, 37);
    EXPECT_EQ(beforeResult.caption, QStringLiteral("Data Transmission[37%]"));
    EXPECT_FALSE(beforeResult.resultBoxOnTop);
    EXPECT_EQ(underResult.bar, 80);
    EXPECT_EQ(underResult.caption, QStringLiteral("Data Transmission[80%]"));
    EXPECT_TRUE(underResult.resultBoxOnTop);
    EXPECT_EQ(ProgressBoxOf(*w_), nullptr);
}

// Outside a transfer, progress is dropped and a result shows its box and closes nothing; a
// read that follows a stray success still applies only its own result.
TEST_F(ScriptedTransferTest, MessagesOutsideATransfer) {
    const KeyConfig before = w_->Config();
    BoxScript script([](const CMsgBox&) { return IDOK; },
                     [&](const CMsgBox&) {
                         PostWindowMessage(w_->dialog.get(), UM_TRANSFER_RESULT, kReadFailed);
                         return std::optional<int>();
                     });
    PostWindowMessage(w_->dialog.get(), UM_TRANSFER_PROGRESS, 50);
    PostWindowMessage(w_->dialog.get(), UM_TRANSFER_RESULT, kReadSucceeded);
    PostWindowMessage(w_->dialog.get(), UM_TRANSFER_RESULT, 9); // nothing runs: nothing to report
    DeliverPosted();
    EXPECT_EQ(Shown(), (std::vector{Box(44, 42, 0x21)}));

    w_->Run(kRead);
    EXPECT_EQ(Shown(), (std::vector{Box(44, 42, 0x21), Box(44, 45, 0x44), Box(44, 43, 0x31)}));
    EXPECT_TRUE(SameConfig(w_->Config(), before, w_->Profile()));
    EXPECT_FALSE(FindKeyboardTransfer(*w_->dialog)->ReadSucceeded());
}

// ---------------------------------------------------------------------------------------------
// kitemu: the keyboard is another process.

// Records the percentages that reach message boxes.
class ProgressRecorder : public QObject {
public:
    ProgressRecorder() { qApp->installEventFilter(this); }
    ~ProgressRecorder() override { qApp->removeEventFilter(this); }
    std::vector<int> percents;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == WindowMessageEvent::EventType() && qobject_cast<CMsgBox*>(target) != nullptr) {
            const auto* message = static_cast<WindowMessageEvent*>(event);
            if (message->message() == UM_MSGBOX_PROGRESS) {
                percents.push_back(static_cast<int>(message->wParam()));
            }
        }
        return false;
    }
};

class EmulatedKeyboard : public ::testing::TestWithParam<Model> {
protected:
    PrivateRuntime runtime_;
    PrivateDataHome home_;
};

TEST_P(EmulatedKeyboard, WriteThenReadGivesBackTheConfiguration) {
    const Model model = GetParam();
    Kitemu emulator(EmulatorModelName(model), runtime_.File("flash.bin"));
    ASSERT_TRUE(emulator.Attached());
    MainWindowFixture w(model, StringSet::English, EmulatorInterface(model));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dialog->DeviceConnected(); }, kWaitLimitMs));
    FillSample(w.Config(), w.Profile());
    const KeyConfig written = w.Config();
    const KeyConfig readBack = ThroughKeyboard(written, w.Profile());

    ProgressRecorder progress;
    BoxScript script([](const CMsgBox&) { return IDOK; });
    w.Run(kWrite);
    EXPECT_EQ(Shown(), (std::vector{Box(44, 45, 0x44), Box(44, 40, 0x21)}));
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_TRUE(std::ranges::is_sorted(progress.percents));

    AnswerBoxes({IDYES});
    w.Run(32797); // Clear All Setting: keys, card tracks and key properties back to their start
    ASSERT_FALSE(SameConfig(w.Config(), written, w.Profile()));
    CMsgBox::ClearShown();
    BoxScript readScript([](const CMsgBox&) { return IDOK; });
    w.Run(kRead);
    EXPECT_EQ(Shown(), (std::vector{Box(44, 45, 0x44), Box(44, 42, 0x21)}));
    EXPECT_TRUE(SameConfig(w.Config(), readBack, w.Profile()));
    const int first = w.Profile().UsedRecords().front();
    EXPECT_EQ(w.dialog->KeyButton(first)->Caption(), QStringLiteral("LShift\r\nA\r\nB"));
}

// The configuration a kept file holds.
KeyConfig KeptConfigIn(const KeptConfig& kept, const ModelProfile& profile) {
    KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    ParseConfigText(TextUpToNull(ReadBytes(kept.path)), profile, config);
    return config;
}

// Without a step the user sees: the boxes are those of any write and read, and each leaves what
// the keyboard then holds among the configurations kept of it, by the name of its state file.
TEST(KeptByTheWindows, AVerifiedWriteAndAReadKeepWhatTheKeyboardHolds) {
    PrivateRuntime runtime;
    PrivateDataHome home;
    FolderInEnvironment state("XDG_STATE_HOME");
    Kitemu emulator("tallow", runtime.File("till.bin"));
    ASSERT_TRUE(emulator.Attached());
    MainWindowFixture w(Model::Tallow, StringSet::English, EmulatorInterface(Model::Tallow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dialog->DeviceConnected(); }, kWaitLimitMs));
    const KeptConfigStore history(state.Path().string() + "/keyboardkit");
    FillSample(w.Config(), w.Profile());
    const KeyConfig written = w.Config();

    BoxScript script([](const CMsgBox&) { return IDOK; });
    w.Run(kWrite);
    EXPECT_EQ(Shown(), (std::vector{Box(44, 45, 0x44), Box(44, 40, 0x21)}));
    auto kept = history.List(w.Profile(), "state:till");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].what, "write");
    EXPECT_TRUE(SameConfig(KeptConfigIn(kept[0], w.Profile()), written, w.Profile()));

    AnswerBoxes({IDYES});
    w.Run(32797); // Clear All Setting
    CMsgBox::ClearShown();
    BoxScript readScript([](const CMsgBox&) { return IDOK; });
    w.Run(kRead);
    EXPECT_EQ(Shown(), (std::vector{Box(44, 45, 0x44), Box(44, 42, 0x21)}));
    kept = history.List(w.Profile(), "state:till");
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(SameConfig(KeptConfigIn(kept.front(), w.Profile()), w.Config(), w.Profile()));
    EXPECT_TRUE(SameConfig(KeptConfigIn(kept.back(), w.Profile()), written, w.Profile()));
}

INSTANTIATE_TEST_SUITE_P(AllModels, EmulatedKeyboard, ::testing::ValuesIn(kAllModels),
                         [](const auto& paramInfo) { return std::string(ProfileFor(paramInfo.param).modelName); });

// Read Keyboard is one step of the history, Write Keyboard none: Undo after a read gives back
// the configuration before it, Redo the one read.
TEST_F(EmulatedKeyboard, ReadIsOneStepOfTheHistoryAndWriteNone) {
    Kitemu emulator(EmulatorModelName(Model::Tallow), runtime_.File("flash.bin"));
    ASSERT_TRUE(emulator.Attached());
    MainWindowFixture w(Model::Tallow, StringSet::English, EmulatorInterface(Model::Tallow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dialog->DeviceConnected(); }, kWaitLimitMs));
    FillSample(w.Config(), w.Profile());
    const KeyConfig readBack = ThroughKeyboard(w.Config(), w.Profile());
    BoxScript script([](const CMsgBox&) { return IDOK; });
    w.Run(kWrite);
    EXPECT_FALSE(w.app->History().CanUndo());

    w.app->selection.currentKey = w.Profile().UsedRecords().front();
    w.Run(res::commands::kClearAll);
    const KeyConfig beforeRead = w.Config();
    w.Run(kRead);
    ASSERT_TRUE(SameConfig(w.Config(), readBack, w.Profile()));
    ASSERT_EQ(w.app->History().UndoCount(), 2u);
    EXPECT_EQ(w.app->History().UndoLabel()->kind, StepKind::ReadKeyboard);

    w.Run(res::commands::kUndo);
    EXPECT_EQ(std::memcmp(&w.Config(), &beforeRead, sizeof(KeyConfig)), 0);
    EXPECT_EQ(w.Caption(w.Profile().UsedRecords().front()), QString());
    w.Run(res::commands::kRedo);
    EXPECT_TRUE(SameConfig(w.Config(), readBack, w.Profile()));
    EXPECT_EQ(w.Caption(w.Profile().UsedRecords().front()), QStringLiteral("LShift\r\nA\r\nB"));
}

struct FaultCase {
    const char* name;
    int command;
    const char* fault;
    int text;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class EmulatedFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    PrivateRuntime runtime_;
    PrivateDataHome home_;
    FolderInEnvironment state_{"XDG_STATE_HOME"};
};

// A transfer that fails on the way shows the failure box; the configuration and the
// keyboard's stored settings stay as they were.
TEST_P(EmulatedFaults, FailureBoxAndNothingChanged) {
    const FaultCase& c = GetParam();
    const std::string flash = runtime_.File("flash.bin");
    MainWindowFixture w(Model::Tallow, StringSet::English, EmulatorInterface(Model::Tallow));
    FillSample(w.Config(), w.Profile());
    const KeyConfig stored = ThroughKeyboard(w.Config(), w.Profile());
    {
        Kitemu plain("tallow", flash);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.dialog->DeviceConnected(); }, kWaitLimitMs));
        BoxScript script([](const CMsgBox&) { return IDOK; });
        w.Run(kWrite);
        ASSERT_EQ(Shown().back(), Box(44, 40, 0x21));
    }
    const std::vector<std::uint8_t> flashBefore = ReadStoredImage(flash);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dialog->DeviceConnected(); }, kWaitLimitMs));

    Kitemu faulty("tallow", flash, {"--fault", c.fault});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dialog->DeviceConnected(); }, kWaitLimitMs));
    w.Config().SetKeySequence(0, 0, std::vector<KeyValue>{20, 21, 22}); // differs from the keyboard
    const KeyConfig inMemory = w.Config();
    CMsgBox::ClearShown();
    BoxScript script([](const CMsgBox&) { return IDOK; });
    w.Run(c.command);
    EXPECT_FALSE(script.timedOut);
    EXPECT_EQ(Shown(), (std::vector{Box(44, 45, 0x44), Box(44, c.text, 0x31)})) << c.fault;
    EXPECT_TRUE(SameConfig(w.Config(), inMemory, w.Profile())) << c.fault;
    EXPECT_EQ(ReadStoredImage(flash), flashBefore) << c.fault;
    // A failed transfer keeps nothing: the one kept is the first write's.
    EXPECT_EQ(KeptConfigStore(KeptConfigStore::DefaultRoot()).List(w.Profile(), "state:flash").size(), 1u) << c.fault;

    w.Run(kRead); // the fault was used up: the keyboard gives back what it stored before
    EXPECT_EQ(Shown().back(), Box(44, 42, 0x21));
    EXPECT_TRUE(SameConfig(w.Config(), stored, w.Profile())) << c.fault;
}

INSTANTIATE_TEST_SUITE_P(SomeFaults, EmulatedFaults,
                         ::testing::Values(FaultCase{"WriteCorrupted", kWrite, "corrupt@7", 41},
                                           FaultCase{"WriteNotCommitted", kWrite, "refuse-commit", 41},
                                           FaultCase{"ReadCorrupted", kRead, "corrupt@7", 43},
                                           FaultCase{"ReadRefused", kRead, "fail-read", 43}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A keyboard that stored something other than what it received: the commit's checksum of its
// store differs, and Write shows its failure box, never the success box.
TEST(StoredChecksum, WriteToAKeyboardThatStoredSomethingElseShowsTheFailureBox) {
    PrivateRuntime runtime;
    PrivateDataHome home;
    Kitemu faulty("tallow", runtime.File("flash.bin"), {"--fault", "bad-store"});
    MainWindowFixture w(Model::Tallow, StringSet::English, EmulatorInterface(Model::Tallow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dialog->DeviceConnected(); }, kWaitLimitMs));
    FillSample(w.Config(), w.Profile());
    CMsgBox::ClearShown();
    BoxScript script([](const CMsgBox&) { return IDOK; });
    w.Run(kWrite);
    EXPECT_FALSE(script.timedOut);
    EXPECT_EQ(Shown(), (std::vector{Box(44, 45, 0x44), Box(44, 41, 0x31)}));
}

} // namespace
} // namespace kit::test
