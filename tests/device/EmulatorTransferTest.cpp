// CTallowInterface against kitemu run as a real process.
#include "support/FileBytes.h"
#include "support/Kitemu.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include "device/KeyboardLink.h"
#include "file/ConfigText.h"
#include "file/DeviceImage.h"
#include "protocol/Crc32.h"
#include "protocol/EmulatorFolder.h"
#include "protocol/Protocol.h"
#include "ui/device/CTallowInterface.h"
#include "ui/device/DeviceMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kit {
namespace {

using namespace std::chrono_literals;
using test::Kitemu;
using test::MessageRecorder;
using test::PrivateRuntime;

// A configuration that uses every kind of packet: sequences, a layer key, card tracks, voice.
KeyConfig EveryPacketSample(const ModelProfile& profile) {
    KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    const auto used = profile.UsedRecords();
    const std::vector<KeyValue> values{4, 5, 6, 40, 113 - 10};
    config.SetKeySequence(used.front(), 0, values);
    config.SetKeySequence(used.back(), profile.layerCount - 1, std::span(values).first(2));
    config.SetLayerKey(used[used.size() / 2], 3, profile.layerCount);
    const std::vector<KeyValue> suffix{7, 8};
    config.SetCardSequence(1, 1, suffix);
    config.SetVoice({1, 0, 1});
    return config;
}

std::string AsText(const KeyConfig& config, const ModelProfile& profile) {
    return FormatConfigText(config, profile, "x.dat", [] { return LocalTime{2024, 1, 2, 3, 4, 5}; });
}

std::unique_ptr<CTallowInterface> Library(Model model, std::chrono::milliseconds stall = 1000ms) {
    CTallowInterface::Options options;
    options.stallTimeout = stall;
    options.packetCount = ProfileFor(model).packetCount;
    return std::make_unique<CTallowInterface>(DefaultTransport(model), options);
}

class RoundTripTest : public ::testing::TestWithParam<Model> {};

TEST_P(RoundTripTest, WriteThenReadGivesBackTheConfiguration) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(GetParam());
    Kitemu emulator(std::string(EmulatorModelName(GetParam())), runtime.File("flash.bin"));
    ASSERT_TRUE(emulator.Attached());
    auto library = Library(GetParam());

    const KeyConfig written = EveryPacketSample(profile);
    DeviceImage image = PackDeviceImage(written, profile);
    MessageRecorder writeWindow;
    library->Write(&writeWindow, image.data(), profile.packetCount);
    ASSERT_EQ(writeWindow.WaitForResult(), kWriteSucceeded) << library->LastError();
    EXPECT_EQ(test::ReadStoredImage(runtime.File("flash.bin")), image); // the state file is the written image

    // Progress only grows, and reaches 100 before the result.
    int last = -1;
    for (const auto& [message, wParam] : writeWindow.messages) {
        if (message == UM_TRANSFER_PROGRESS) {
            EXPECT_GE(wParam, last);
            last = static_cast<int>(wParam);
        }
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(writeWindow.messages.back().first, UM_TRANSFER_RESULT);

    DeviceImage readBack(DeviceImageBytes(profile), 0xEE);
    MessageRecorder readWindow;
    library->Read(&readWindow, readBack.data(), profile.packetCount);
    ASSERT_EQ(readWindow.WaitForResult(), kReadSucceeded) << library->LastError();
    EXPECT_EQ(readBack, ReadImageFromWriteImage(image, proto::kReadDataReport));

    KeyConfig loaded = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    UnpackDeviceImage(readBack, profile, loaded);
    EXPECT_EQ(AsText(loaded, profile), AsText(written, profile));
}

INSTANTIATE_TEST_SUITE_P(AllModels, RoundTripTest, ::testing::ValuesIn(kAllModels),
                         [](const auto& param) { return std::string(ProfileFor(param.param).modelName); });

TEST(EmulatorTransferTest, ANewKeyboardReadsBackAsAllZeros) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Quill);
    Kitemu emulator("quill", runtime.File("new.bin"));
    auto library = Library(Model::Quill);
    DeviceImage image(DeviceImageBytes(profile), 0xEE);
    MessageRecorder window;
    library->Read(&window, image.data(), profile.packetCount);
    ASSERT_EQ(window.WaitForResult(), kReadSucceeded);
    EXPECT_EQ(image, ReadImageFromWriteImage(DeviceImage(image.size(), 0), proto::kReadDataReport));
}

TEST(EmulatorTransferTest, OnlineAndOfflineFollowTheEmulator) {
    PrivateRuntime runtime;
    auto library = Library(Model::Tallow);
    MessageRecorder window;
    library->Open(&window);
    auto emulator = std::make_unique<Kitemu>("tallow", runtime.File("t.bin"));
    ASSERT_TRUE(emulator->Attached());
    EXPECT_TRUE(window.WaitFor([&] { return window.Count(UM_USB_ONLINE) == 1; }, 5s));
    emulator->Stop();
    EXPECT_TRUE(window.WaitFor([&] { return window.Count(UM_USB_OFFLINE) == 1; }, 5s));
    // An emulator of another model is not this library's keyboard: while it runs alone, the
    // library's next look finds nothing; a Tallow keyboard started after it is announced alone.
    Kitemu other("quill", runtime.File("q.bin"));
    EXPECT_TRUE(library->Devices().empty());
    Kitemu again("tallow", runtime.File("t.bin"));
    EXPECT_TRUE(window.WaitFor([&] { return window.Count(UM_USB_ONLINE) == 2; }, 5s));
    ASSERT_EQ(library->Devices().size(), 1u);
    EXPECT_EQ(library->Devices()[0].selector, "emu:tallow-" + std::to_string(again.Pid()));
}

TEST(EmulatorTransferTest, AKeyboardAlreadyAttachedIsAnnouncedOnOpen) {
    PrivateRuntime runtime;
    Kitemu emulator("sorrel", runtime.File("s.bin"));
    auto library = Library(Model::Sorrel);
    MessageRecorder window;
    library->Open(&window);
    EXPECT_TRUE(window.WaitFor([&] { return window.Count(UM_USB_ONLINE) == 1; }, 5s));
    EXPECT_EQ(window.Count(UM_USB_OFFLINE), 0);
}

TEST(EmulatorTransferTest, TransfersWithoutAKeyboardFail) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Tallow);
    auto library = Library(Model::Tallow);
    DeviceImage image(DeviceImageBytes(profile), 0xEE);
    MessageRecorder readWindow, writeWindow;
    library->Read(&readWindow, image.data(), profile.packetCount);
    EXPECT_EQ(readWindow.WaitForResult(), kReadFailed);
    EXPECT_EQ(image, DeviceImage(image.size(), 0xEE)); // untouched
    library->Write(&writeWindow, image.data(), profile.packetCount);
    EXPECT_EQ(writeWindow.WaitForResult(), kWriteFailed);
    EXPECT_NE(library->LastError().find("no keyboard"), std::string::npos);
}

TEST(EmulatorTransferTest, BadArgumentsAndASecondTransferFailAtOnce) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Tallow);
    Kitemu emulator("tallow", runtime.File("t.bin"), {}, /*pacing=*/true); // half a second a transfer
    auto library = Library(Model::Tallow);
    DeviceImage image(DeviceImageBytes(profile), 0);
    DeviceImage other(DeviceImageBytes(profile), 0xEE);

    MessageRecorder first, second, wrongCount, noBuffer;
    EXPECT_TRUE(library->Write(&first, image.data(), profile.packetCount));
    EXPECT_FALSE(library->Read(&second, other.data(), profile.packetCount));
    EXPECT_FALSE(library->Read(&wrongCount, other.data(), 332));
    EXPECT_FALSE(library->Write(&noBuffer, nullptr, profile.packetCount));
    EXPECT_EQ(second.WaitForResult(), kReadFailed);
    EXPECT_EQ(wrongCount.WaitForResult(), kReadFailed);
    EXPECT_EQ(noBuffer.WaitForResult(), kWriteFailed);
    EXPECT_EQ(first.WaitForResult(), kWriteSucceeded);
    EXPECT_EQ(other, DeviceImage(other.size(), 0xEE));
}

TEST(EmulatorTransferTest, AKeyboardOfAnotherSizeRefusesTheImage) {
    PrivateRuntime runtime;
    Kitemu emulator("tallow", runtime.File("t.bin"));
    CTallowInterface library; // every model: it sees the Tallow keyboard
    const auto& quill = ProfileFor(Model::Quill);
    DeviceImage image(DeviceImageBytes(quill), 0x11);
    MessageRecorder window;
    library.Write(&window, image.data(), quill.packetCount);
    EXPECT_EQ(window.WaitForResult(), kWriteFailed);
    EXPECT_NE(library.LastError().find("different number of packets"), std::string::npos);
    EXPECT_TRUE(test::ReadStoredImage(runtime.File("t.bin")).empty()); // nothing was ever stored
}

TEST(EmulatorTransferTest, SeveralKeyboardsAreListedInOrderAndOneCanBeChosen) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Brindle);
    Kitemu a("brindle", runtime.File("a.bin"));
    Kitemu b("brindle", runtime.File("b.bin"));
    auto library = Library(Model::Brindle);
    const auto devices = library->Devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_LT(devices[0].selector, devices[1].selector);
    const std::string wanted = "emu:brindle-" + std::to_string(b.Pid());
    library->SelectDevice(wanted);
    DeviceImage image(DeviceImageBytes(profile), 0x42);
    MessageRecorder window;
    library->Write(&window, image.data(), profile.packetCount);
    ASSERT_EQ(window.WaitForResult(), kWriteSucceeded);
    EXPECT_EQ(test::ReadStoredImage(runtime.File("b.bin")), image);
    EXPECT_TRUE(test::ReadStoredImage(runtime.File("a.bin")).empty());
}

TEST(EmulatorTransferTest, NothingIsPostedAfterTheDestructorReturns) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Tallow);
    Kitemu emulator("tallow", runtime.File("t.bin"), {}, /*pacing=*/true);
    MessageRecorder window;
    DeviceImage image(DeviceImageBytes(profile), 0x42);
    {
        auto library = Library(Model::Tallow);
        library->Open(&window);
        library->Write(&window, image.data(), profile.packetCount);
        window.WaitFor([&] { return window.Count(UM_TRANSFER_PROGRESS) > 3; }, 5s);
    } // destroyed mid-transfer: its worker has ended, so whatever it posted is queued now
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_FALSE(window.Result().has_value());
    EXPECT_TRUE(test::ReadStoredImage(runtime.File("t.bin")).empty()); // the interrupted write stored nothing
}

TEST(EmulatorTransferTest, ASecondHostIsToldTheKeyboardIsBusy) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Tallow);
    Kitemu emulator("tallow", runtime.File("t.bin"), {}, /*pacing=*/true); // half a second a transfer
    auto first = Library(Model::Tallow);
    auto second = Library(Model::Tallow);
    DeviceImage image(DeviceImageBytes(profile), 0x42);
    MessageRecorder firstWindow, secondWindow;
    first->Write(&firstWindow, image.data(), profile.packetCount);
    ASSERT_TRUE(firstWindow.WaitFor([&] { return firstWindow.Count(UM_TRANSFER_PROGRESS) > 0; }, 5s));

    second->Write(&secondWindow, image.data(), profile.packetCount);
    EXPECT_EQ(secondWindow.WaitForResult(), kWriteFailed);
    EXPECT_EQ(second->LastError().rfind("the keyboard is busy", 0), 0u) << second->LastError();
    EXPECT_EQ(firstWindow.WaitForResult(), kWriteSucceeded) << first->LastError();
}

// A read streams from the keyboard with nothing from the host in between; here the host does not
// take what comes, so that the stream waits on it. A second host is told all the same, at once.
TEST(EmulatorTransferTest, ASecondHostIsToldTheKeyboardIsBusyWhileAReadStreams) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Tallow);
    Kitemu emulator("tallow", runtime.File("t.bin"));
    const int reader = test::ConnectRaw(runtime.File("kitemu/tallow-" + std::to_string(emulator.Pid()) + ".sock"));
    ASSERT_GE(reader, 0);
    const auto begin = proto::EncodeCommand({proto::kBeginRead, 508, 0, 0});
    ASSERT_EQ(::send(reader, begin.data(), begin.size(), 0), 64);
    proto::Report first{};
    ASSERT_EQ(::recv(reader, first.data(), first.size(), 0), 64); // the stream has begun
    ASSERT_EQ(first[0], proto::kReadDataReport);

    auto library = Library(Model::Tallow);
    DeviceImage image(DeviceImageBytes(profile), 0x42);
    MessageRecorder window;
    const auto asked = std::chrono::steady_clock::now();
    library->Write(&window, image.data(), profile.packetCount);
    EXPECT_EQ(window.WaitForResult(), kWriteFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_EQ(library->LastError(), "the keyboard is busy: another program is using it");
    ::close(reader);
}

// A host that connected while the keyboard could not answer (here: the emulator stopped), asked
// for a read and left: when the keyboard takes the connection, the read it left queued is not
// run. That read would use up the fault planned for the next read, which the next host gets.
TEST(EmulatorTransferTest, WhatAHostLeftQueuedWhenItWentIsNotRun) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Tallow);
    Kitemu emulator("tallow", runtime.File("t.bin"), {"--fault", "fail-read"});
    ASSERT_EQ(::kill(emulator.Pid(), SIGSTOP), 0);
    const int gone = test::ConnectRaw(runtime.File("kitemu/tallow-" + std::to_string(emulator.Pid()) + ".sock"));
    const auto begin = proto::EncodeCommand({proto::kBeginRead, 508, 0, 0});
    const bool asked = gone >= 0 && ::send(gone, begin.data(), begin.size(), 0) == 64;
    ::close(gone);
    ASSERT_EQ(::kill(emulator.Pid(), SIGCONT), 0);
    ASSERT_TRUE(asked);

    auto library = Library(Model::Tallow);
    DeviceImage readBack(DeviceImageBytes(profile), 0xEE);
    MessageRecorder window;
    library->Read(&window, readBack.data(), profile.packetCount);
    EXPECT_EQ(window.WaitForResult(), kReadFailed);
    EXPECT_EQ(library->LastError(), proto::StatusText(proto::Status::ReadFailed));
}

// Two emulators on one state file would each serve their own copy of it: the second is refused.
TEST(EmulatorTransferTest, ASecondEmulatorOnTheSameStateFileIsRefused) {
    PrivateRuntime runtime;
    const std::string state = runtime.File("t.bin");
    Kitemu emulator("tallow", state);
    ASSERT_TRUE(emulator.Attached());
    test::ProgramOptions options;
    options.timeoutSeconds = 5; // one that starts serves until it is stopped
    const auto second = test::RunKitemu({"--model", "tallow", "--state", state, "--no-pacing"}, options);
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_EQ(second.err, "kitemu: another kitemu is already using the state file '" + state +
                              "': stop it first, or give this one another --state\n");

    emulator.Stop();
    Kitemu next("tallow", state); // free again once the first has ended
    EXPECT_TRUE(next.Attached());
}

// A host that connected, started a write and fell silent: after 5 s the keyboard hangs up on it
// and serves the next host. An empty message on the way is neither a hang-up nor a report.
TEST(EmulatorTransferTest, AHostSilentInTheMiddleOfAWriteIsDropped) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Tallow);
    Kitemu emulator("tallow", runtime.File("t.bin"));
    const int host = test::ConnectRaw(runtime.File("kitemu/tallow-" + std::to_string(emulator.Pid()) + ".sock"));
    ASSERT_GE(host, 0);
    const auto bytes = static_cast<std::uint32_t>(DeviceImageBytes(profile));
    const auto exchange = [&](const proto::Report& command) {
        EXPECT_EQ(::send(host, command.data(), command.size(), 0), 64);
        proto::Report answer{};
        EXPECT_EQ(::recv(host, answer.data(), answer.size(), 0), 64);
        return proto::DecodeStatus(answer);
    };
    EXPECT_EQ(exchange(proto::EncodeCommand({proto::kBeginWrite, 508, bytes, 0})).status, proto::Status::Ok);
    ASSERT_EQ(::send(host, "", 0, 0), 0);
    EXPECT_EQ(exchange(proto::EncodeCommand({0x7F, 0, 0, 0})).status, proto::Status::UnknownCommand);

    pollfd entry{host, POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 10000), 1) << "the silent host was not dropped within 10 s";
    char byte = 0;
    EXPECT_EQ(::recv(host, &byte, 1, 0), 0); // hung up on
    ::close(host);

    auto library = Library(Model::Tallow);
    DeviceImage image(DeviceImageBytes(profile), 0x42);
    MessageRecorder window;
    library->Write(&window, image.data(), profile.packetCount);
    EXPECT_EQ(window.WaitForResult(), kWriteSucceeded) << library->LastError();
}

// As on USB, a write whose host sends nothing for 2 s is discarded (the host stays connected): the
// rest of its data is stray and its Commit finds no write. A shorter pause changes nothing.
TEST(EmulatorTransferTest, AWriteWhoseHostFallsSilentFor2SecondsIsDiscarded) {
    struct Case {
        std::chrono::milliseconds pause;
        bool stored;
    };
    for (const Case c : {Case{1500ms, true}, Case{2300ms, false}}) {
        SCOPED_TRACE(c.pause.count());
        PrivateRuntime runtime;
        const auto& profile = ProfileFor(Model::Tallow);
        const std::string state = runtime.File("t.bin");
        Kitemu emulator("tallow", state);
        const int host = test::ConnectRaw(runtime.File("kitemu/tallow-" + std::to_string(emulator.Pid()) + ".sock"));
        ASSERT_GE(host, 0);
        const DeviceImage image(DeviceImageBytes(profile), 0x42);
        const std::size_t reports = proto::WriteDataReports(profile.packetCount);
        const auto send = [&](const proto::Report& report) {
            ASSERT_EQ(::send(host, report.data(), report.size(), MSG_NOSIGNAL), 64);
        };
        const auto data = [&](std::size_t k) {
            proto::Report report{};
            report[0] = proto::kWriteDataReport;
            const std::size_t from = k * proto::kPayloadSize;
            std::copy_n(image.begin() + static_cast<long>(from), std::min(proto::kPayloadSize, image.size() - from),
                        report.begin() + 1);
            return report;
        };
        send(proto::EncodeCommand({proto::kBeginWrite, 508, static_cast<std::uint32_t>(image.size()), 0}));
        for (std::size_t k = 0; k < reports; ++k) {
            if (k == 100) {
                std::this_thread::sleep_for(c.pause);
            }
            send(data(k));
        }
        send(proto::EncodeCommand({proto::kCommit, 508, static_cast<std::uint32_t>(image.size()), Crc32(image)}));
        // The Commit's answer is the last status; acknowledgements and a stray report's come before it.
        std::optional<proto::StatusReport> commit;
        for (proto::Report answer{}; !commit;) {
            pollfd entry{host, POLLIN, 0};
            ASSERT_EQ(::poll(&entry, 1, 3000), 1) << "no answer to the Commit";
            ASSERT_EQ(::recv(host, answer.data(), answer.size(), 0), 64);
            if (const auto status = proto::DecodeStatus(answer); status.opcode == proto::kCommit) {
                commit = status;
            }
        }
        ::close(host);
        EXPECT_EQ(commit->status, c.stored ? proto::Status::Ok : proto::Status::NoSession);
        emulator.Stop();
        EXPECT_EQ(test::ReadStoredImage(state) == image, c.stored);
    }
}

// Silence is 5 s without a report either way. A host that takes a read slowly (it reads nothing
// for 4 s, so the keyboard's stream waits on the full socket) and asks again 1.5 s after the read
// ended, more than 5 s after its Begin read, is served: the reports sent to it were activity.
TEST(EmulatorTransferTest, AHostTakingASlowReadIsNotDroppedForSilence) {
    PrivateRuntime runtime;
    Kitemu emulator("tallow", runtime.File("t.bin"));
    const int host = test::ConnectRaw(runtime.File("kitemu/tallow-" + std::to_string(emulator.Pid()) + ".sock"));
    ASSERT_GE(host, 0);
    const auto begin = proto::EncodeCommand({proto::kBeginRead, 508, 0, 0});
    // The read data reports that arrive before the read's closing status; -1 when the keyboard
    // hung up or sent nothing for 3 s.
    const auto read = [&] {
        EXPECT_EQ(::send(host, begin.data(), begin.size(), MSG_NOSIGNAL), 64);
        for (int reads = 0;;) {
            pollfd entry{host, POLLIN, 0};
            proto::Report report{};
            if (::poll(&entry, 1, 3000) != 1 || ::recv(host, report.data(), report.size(), 0) != 64) {
                return -1;
            }
            if (report[0] != proto::kReadDataReport) {
                return proto::DecodeStatus(report).status == proto::Status::Ok ? reads : -1;
            }
            ++reads;
        }
    };
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(::send(host, begin.data(), begin.size(), 0), 64);
    std::this_thread::sleep_for(4s);
    int reads = 0;
    for (proto::Report report{};
         ::recv(host, report.data(), report.size(), 0) == 64 && report[0] == proto::kReadDataReport;) {
        ++reads;
    }
    ASSERT_EQ(reads, 508);
    std::this_thread::sleep_for(1500ms);
    ASSERT_GT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_EQ(read(), 508) << "dropped for silence while the keyboard was sending";
    ::close(host);
}

// Sockets left by emulators that ended, whose process IDs now belong to another process (here
// the init process, under names that sort first): they are listed first, but a transfer on no
// selected keyboard passes over each, removing it, and names the keyboard it used; one selected
// by name fails the transfer with why, and no other keyboard is used in its place. A kitemu
// starting up removes such sockets too.
TEST(EmulatorTransferTest, ASocketThatRefusesTheConnectionIsStale) {
    PrivateRuntime runtime;
    const auto& profile = ProfileFor(Model::Tallow);
    Kitemu emulator("tallow", runtime.File("t.bin"));
    const std::string live = "emu:tallow-" + std::to_string(emulator.Pid());
    const std::vector<std::string> stale = {runtime.File("kitemu/tallow-001.sock"),
                                            runtime.File("kitemu/tallow-01.sock"),
                                            runtime.File("kitemu/tallow-1.sock")};
    for (const std::string& socket : stale) {
        test::LeaveDeadSocket(socket);
    }
    auto library = Library(Model::Tallow);
    ASSERT_EQ(library->Devices().size(), 4u);
    EXPECT_EQ(library->Devices()[0].selector, "emu:tallow-001");

    DeviceImage image(DeviceImageBytes(profile), 0x42);
    MessageRecorder window;
    library->Write(&window, image.data(), profile.packetCount);
    EXPECT_EQ(window.WaitForResult(), kWriteSucceeded) << library->LastError();
    EXPECT_EQ(library->LastDevice(), live);
    EXPECT_EQ(test::ReadStoredImage(runtime.File("t.bin")), image);
    for (const std::string& socket : stale) {
        EXPECT_EQ(::access(socket.c_str(), F_OK), -1) << socket;
    }
    EXPECT_EQ(library->Devices().size(), 1u);

    test::LeaveDeadSocket(stale.back());
    library->SelectDevice("emu:tallow-1");
    MessageRecorder named;
    library->Read(&named, image.data(), profile.packetCount);
    EXPECT_EQ(named.WaitForResult(), kReadFailed);
    EXPECT_EQ(library->LastError(), "the emulated keyboard 'tallow-1' has ended (its socket refused the connection)");
    EXPECT_EQ(library->LastDevice(), "");
    EXPECT_EQ(::access(stale.back().c_str(), F_OK), -1);

    test::LeaveDeadSocket(stale.back());
    Kitemu second("tallow", runtime.File("u.bin"));
    ASSERT_TRUE(second.Attached());
    EXPECT_EQ(::access(stale.back().c_str(), F_OK), -1);
    EXPECT_EQ(library->Devices().size(), 2u); // the two running emulators
}

// Two kitemu starting at once in one folder: the one that starts second must not take the
// other's socket, bound under its hidden name but not listening yet, for a dead one. Only the
// hidden socket of an emulator that is gone is removed.
TEST(EmulatorFolderTest, AHiddenSocketIsStaleOnlyWhenItsEmulatorIsGone) {
    PrivateRuntime runtime;
    Kitemu first("tallow", runtime.File("t.bin"));
    ASSERT_TRUE(first.Attached());
    const std::string starting = runtime.File("kitemu/.tallow-" + std::to_string(::getpid()) + ".sock");
    const std::string dead = runtime.File("kitemu/.tallow-999999999.sock"); // beyond any process ID
    test::LeaveDeadSocket(starting);
    test::LeaveDeadSocket(dead);
    EXPECT_EQ(Library(Model::Tallow)->Devices().size(), 1u) << "a hidden socket is no keyboard";

    Kitemu second("tallow", runtime.File("u.bin"));
    ASSERT_TRUE(second.Attached());
    EXPECT_EQ(::access(starting.c_str(), F_OK), 0);
    EXPECT_EQ(::access(dead.c_str(), F_OK), -1);
}

TEST(EmulatorFolderTest, UnsafeFoldersAndForeignSocketsAreIgnored) {
    PrivateRuntime runtime;
    Kitemu emulator("tallow", runtime.File("t.bin"));
    auto library = Library(Model::Tallow);
    ASSERT_EQ(library->Devices().size(), 1u);

    const std::string folder = runtime.File("kitemu");
    ::chmod(folder.c_str(), 0750);
    EXPECT_TRUE(library->Devices().empty()); // a folder open to the group is not trusted
    Kitemu refused("tallow", runtime.File("u.bin"));
    EXPECT_FALSE(refused.Attached());
    EXPECT_EQ(refused.WaitForExit(5s), 2);
    ::chmod(folder.c_str(), 0700);

    // A socket whose process is gone, or that is not a socket, is not a keyboard.
    test::WriteBytes(folder + "/tallow-999999.sock", "");
    EXPECT_EQ(library->Devices().size(), 1u);
    if (::getuid() == 0) {
        const std::string socket = folder + "/tallow-" + std::to_string(emulator.Pid()) + ".sock";
        ASSERT_EQ(::chown(socket.c_str(), 1, 1), 0);
        EXPECT_TRUE(library->Devices().empty()); // another user's socket
    }
}

} // namespace
} // namespace kit
