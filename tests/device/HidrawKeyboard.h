#pragma once
// The keyboard side of the protocol behind an emulated hidraw node: takes the reports the host
// writes and queues the answers a keyboard would send (docs/protocol.md), with its flash in
// memory. Acknowledges write data every kAckInterval reports. Can be told to fall silent, as a
// stalled keyboard does.
#include "EmulatedHidraw.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace kit::test {

class HidrawKeyboard {
public:
    HidrawKeyboard(EmulatedHidraw::Node& node, int packetCount);
    ~HidrawKeyboard();
    HidrawKeyboard(const HidrawKeyboard&) = delete;
    HidrawKeyboard& operator=(const HidrawKeyboard&) = delete;

    void SetSilent(bool silent);
    // Falls silent once it has taken this many write data reports of a write.
    void SetSilentAfter(std::size_t dataReports);
    std::vector<std::uint8_t> Flash();
    // The opcodes of the command reports received, in order.
    std::vector<std::uint8_t> Commands();

private:
    void Handle(const proto::Report& report);
    void HandleCommand(const proto::Command& command);
    void Commit(const proto::Command& command);
    void Read();
    void QueueStatus(std::uint8_t opcode, proto::Status code, std::uint32_t crc = 0, std::uint32_t count = 0);

    EmulatedHidraw::Node& node_;
    const int packetCount_;
    std::mutex mutex_;
    bool silent_ = false;
    std::optional<std::size_t> silentAfter_;
    std::size_t dataReports_ = 0; // taken in the write in progress
    bool strayReported_ = false;  // in this run of stray write data reports
    std::vector<std::uint8_t> flash_;
    std::optional<std::vector<std::uint8_t>> received_; // the write in progress: data reports' payloads
    std::vector<std::uint8_t> commands_;
};

} // namespace kit::test
