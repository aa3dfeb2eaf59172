#pragma once
// An in-process keyboard behind a DeviceLink: answers the protocol (docs/protocol.md) at once
// from memory, or misbehaves in one scripted way, so that the host's side can be tested without
// a process, a socket or a clock of its own. ScriptedTransport hands it to the library.
#include "device/DeviceTransport.h"

#include <chrono>
#include <deque>
#include <memory>
#include <semaphore>
#include <vector>

namespace kit::test {

enum class Misbehaviour {
    None,
    Silent,         // takes every report, answers nothing
    UnknownReports, // answers every command with a stream of reports of an unknown ID, forever
    OtherStatuses,  // answers every command with a stream of OK statuses for another opcode
    RepeatedAck,    // during a write acknowledges the same report count again and again
    Trickle,        // sends each read data report a little before the host's stall time-out
    ExtraPacket,    // a read sends one read data report more than the image holds
    MiscountedRead, // a read's final status names one packet less than were sent
    GoneMidway,     // the keyboard goes away at the tenth data report
};

struct ScriptedKeyboardSettings {
    int packetCount = 0;
    Misbehaviour misbehaviour = Misbehaviour::None;
    int ackInterval = 0;                          // write data reports per acknowledgement; 0: none
    std::chrono::milliseconds trickleGap{0};      // Trickle: the time between two read data reports
    std::chrono::milliseconds holdFinalStatus{0}; // the last status of a transfer comes this late
    // When given, the last status of each transfer waits for a permit from it: the test decides
    // when a transfer ends.
    std::shared_ptr<std::counting_semaphore<>> finalStatusPermits{};
};

class ScriptedKeyboard final : public DeviceLink {
public:
    explicit ScriptedKeyboard(ScriptedKeyboardSettings settings);

    LinkResult Send(const proto::Report& report, std::chrono::milliseconds timeout) override;
    LinkResult Receive(proto::Report& report, std::chrono::milliseconds timeout) override;
    void Drain() override;
    std::string Error() const override { return "the keyboard went away"; }

    const std::vector<std::uint8_t>& Flash() const { return flash_; }
    // Write data reports taken so far in the current write.
    std::size_t DataReportsTaken() const { return received_.size() / proto::kPayloadSize; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        proto::Report report;
        Clock::time_point due;
        bool final = false;
    };

    void HandleCommand(const proto::Command& command);
    void WriteData(const proto::Report& report);
    void Commit(const proto::Command& command);
    void Read();
    void Queue(const proto::Report& report, Clock::time_point due = {});
    void QueueStatus(std::uint8_t opcode, proto::Status code, std::uint32_t crc = 0, std::uint32_t count = 0,
                     Clock::time_point due = {});
    void QueueFinalStatus(std::uint8_t opcode, proto::Status code, std::uint32_t crc, std::uint32_t count,
                          Clock::time_point due);
    bool StreamsNoise() const;

    ScriptedKeyboardSettings settings_;
    std::vector<std::uint8_t> flash_;
    std::vector<std::uint8_t> received_;
    bool writing_ = false;
    bool answered_ = false; // a command was sent: the noise stream runs from then on
    std::size_t dataReports_ = 0;
    bool gone_ = false;
    std::deque<Pending> pending_;
};

// Opens a new ScriptedKeyboard for every transfer; lists one keyboard, "fake:0". The factory runs
// on the library's worker.
class ScriptedTransport final : public DeviceTransport {
public:
    explicit ScriptedTransport(ScriptedKeyboardSettings settings) : settings_(settings) {}

    std::vector<DeviceInfo> Enumerate() override { return {{"fake:0", "scripted keyboard"}}; }
    std::unique_ptr<DeviceLink> Open(const std::string& selector, std::string& error) override;
    bool Handles(const std::string& selector) const override { return selector.starts_with("fake:"); }

private:
    ScriptedKeyboardSettings settings_;
};

} // namespace kit::test
