// CTallowInterface against an in-process scripted keyboard: the library's own bookkeeping of
// transfers, results and the caller's buffer, without a process or socket in between.
#include "ScriptedKeyboard.h"
#include "support/MessageRecorder.h"

#include "file/DeviceImage.h"
#include "protocol/Protocol.h"
#include "ui/device/CTallowInterface.h"
#include "ui/device/DeviceMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <semaphore>

namespace kit {
namespace {

using namespace std::chrono_literals;
using test::MessageRecorder;
using test::Misbehaviour;
using test::ScriptedKeyboardSettings;

constexpr Model kModel = Model::Quill;

std::unique_ptr<CTallowInterface> Library(ScriptedKeyboardSettings settings) {
    settings.packetCount = ProfileFor(kModel).packetCount;
    CTallowInterface::Options options;
    options.packetCount = settings.packetCount;
    options.stallTimeout = 500ms;
    return std::make_unique<CTallowInterface>(std::make_unique<test::ScriptedTransport>(settings), options);
}

// A window that starts the next transfer from its result handler, as a user who writes again
// right after closing the result box does, and at once tries one more.
TEST(LibraryTest, ATransferStartedFromTheResultHandlerRunsAndEveryCallerGetsOneResult) {
    const int packets = ProfileFor(kModel).packetCount;
    // Each write ends only when the test lets it, after the further submit was tried.
    auto permits = std::make_shared<std::counting_semaphore<>>(0);
    auto library = Library({.finalStatusPermits = permits});
    DeviceImage image(DeviceImageBytes(ProfileFor(kModel)), 0x21);
    constexpr int kRounds = 60;
    std::vector<std::unique_ptr<MessageRecorder>> chained, refused;

    std::function<void()> startNext = [&] {
        chained.push_back(std::make_unique<MessageRecorder>());
        MessageRecorder& window = *chained.back();
        window.onMessage = [&](int message, std::intptr_t) {
            if (message == UM_TRANSFER_RESULT && chained.size() < kRounds) {
                startNext();
            }
        };
        EXPECT_TRUE(library->Write(&window, image.data(), packets)) << "round " << chained.size();
        // The transfer just submitted is running or queued: a further one is refused.
        refused.push_back(std::make_unique<MessageRecorder>());
        EXPECT_FALSE(library->Write(refused.back().get(), image.data(), packets)) << "round " << chained.size();
        permits->release();
    };
    startNext();

    MessageRecorder idle;
    ASSERT_TRUE(
        idle.WaitFor([&] { return chained.size() == kRounds && chained.back()->Count(UM_TRANSFER_RESULT) == 1; }, 30s));
    library.reset(); // posts nothing after this: anything posted twice is in the queue now
    QCoreApplication::sendPostedEvents(&idle);
    for (std::size_t i = 0; i < chained.size(); ++i) {
        EXPECT_EQ(chained[i]->Count(UM_TRANSFER_RESULT), 1) << "round " << i;
        EXPECT_EQ(chained[i]->Result(), kWriteSucceeded) << "round " << i;
        EXPECT_EQ(refused[i]->Count(UM_TRANSFER_RESULT), 1) << "round " << i;
        EXPECT_EQ(refused[i]->Result(), kWriteFailed) << "round " << i;
    }
}

// The caller's command ended early (its box closed on a result that was not its transfer's) and
// released its buffer; the library's real result comes later. Under ASan a write into the
// released buffer is a heap-use-after-free.
TEST(LibraryTest, AReadWhoseBufferWasGivenUpFillsNothingWhenItsRealResultComesLate) {
    const auto& profile = ProfileFor(kModel);
    auto library = Library({.holdFinalStatus = 300ms});
    MessageRecorder window;
    auto buffer = std::make_unique<unsigned char[]>(DeviceImageBytes(profile));
    ASSERT_TRUE(library->Read(&window, buffer.get(), profile.packetCount));
    ASSERT_TRUE(window.WaitFor([&] { return window.Count(UM_TRANSFER_PROGRESS) > 1; }, 5s));

    library->ForgetBuffer(buffer.get());
    buffer.reset();

    EXPECT_EQ(window.WaitForResult(5s), kReadSucceeded); // the result is still posted, once
    EXPECT_EQ(window.Count(UM_TRANSFER_RESULT), 1);
}

TEST(LibraryTest, ForgettingAnotherBufferKeepsTheReadFillingItsOwn) {
    const auto& profile = ProfileFor(kModel);
    auto library = Library({});
    MessageRecorder window;
    DeviceImage buffer(DeviceImageBytes(profile), 0xEE);
    DeviceImage other(buffer.size(), 0xEE);
    ASSERT_TRUE(library->Read(&window, buffer.data(), profile.packetCount));
    library->ForgetBuffer(other.data());
    library->ForgetBuffer(nullptr);
    ASSERT_EQ(window.WaitForResult(5s), kReadSucceeded);
    EXPECT_EQ(buffer, ReadImageFromWriteImage(DeviceImage(buffer.size(), 0), proto::kReadDataReport));
}

} // namespace
} // namespace kit
