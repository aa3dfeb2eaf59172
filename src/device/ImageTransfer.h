#pragma once
// The host side of a transfer over an opened link: writes a whole image and has the keyboard
// check and commit it, or reads the image back into the read layout. Runs on the caller's
// thread (the library's worker) and returns once the transfer has ended one way or another.
#include "device/DeviceLink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kit {

struct TransferControl {
    // A transfer that makes no progress for this long has failed. Progress is a report the link
    // took, an expected data report or the awaited status: nothing else holds the time-out off.
    std::chrono::milliseconds stallTimeout{3000};
    std::function<void(int percent)> progress; // 0..100; 100 only once the transfer succeeded
    std::function<bool()> cancelled;           // polled at least every 100 ms
};

struct TransferOutcome {
    bool ok = false;
    bool cancelled = false;
    std::string message; // why it failed
};

// What a keyboard says of the image its store holds now, without sending it.
struct StoredImage {
    bool answered = false;   // false: the keyboard does not know the query (compare by a full read)
    std::uint32_t crc = 0;   // CRC-32 of the stored image, in write layout
    std::uint32_t bytes = 0; // its size
};

class ImageTransfer {
public:
    ImageTransfer(DeviceLink& link, TransferControl control) : link_(link), control_(std::move(control)) {}

    // image: packetCount x 64 bytes.
    TransferOutcome Write(std::span<const std::uint8_t> image);
    // Fills readImage (packetCount x 64 bytes: each slot the report ID, then packet bytes
    // 0..62) only when the whole image arrived and checked out.
    TransferOutcome Read(int packetCount, std::vector<std::uint8_t>& readImage);
    // Asks the keyboard for the checksum and size of its stored image: one command, one status.
    // A keyboard that answers "unknown command" is no failure: stored.answered stays false.
    TransferOutcome Query(int packetCount, StoredImage& stored);

    // The longest a whole transfer of this many reports (both ways) may take: a keyboard that
    // trickles just fast enough to dodge the stall time-out still ends in time.
    static std::chrono::milliseconds Deadline(std::size_t reports, std::chrono::milliseconds stallTimeout);

private:
    using Clock = std::chrono::steady_clock;
    // The failure that ended a step of the transfer; nothing when the step succeeded.
    using Failure = std::optional<TransferOutcome>;
    // A read's image as it arrives.
    struct ReceivedImage {
        std::vector<std::uint8_t> bytes; // read layout, expected x 64 bytes
        std::size_t expected = 0;        // packets
        std::size_t packets = 0;         // received so far
        std::uint32_t crc = 0;           // of the payloads received so far
    };

    // A write: Begin write, the data reports paced by the keyboard's acknowledgements, then
    // Commit and the check of what the keyboard stored.
    Failure Request(const proto::Command& command, const std::string& sending, const std::string& answering,
                    proto::StatusReport& status);
    Failure BeginWrite(std::uint16_t packetCount, std::uint32_t byteCount, std::size_t& ackInterval);
    Failure SendImage(std::span<const std::uint8_t> image, std::size_t reports, std::size_t ackInterval);
    // Waits for acknowledgements until data report next is less than lead reports ahead, but not
    // past the keyboard's silence limit (proto::kWriteSilence) since the last report sent.
    Failure AwaitAckRoom(std::size_t next, std::size_t lead);
    // " (N of M reports taken)" while a write's data goes out to a keyboard that acknowledges.
    std::string TakenSoFar() const;
    Failure Commit(std::uint16_t packetCount, std::uint32_t byteCount, std::uint32_t crc);
    static Failure CheckStored(const proto::StatusReport& answer, std::uint32_t byteCount, std::uint32_t crc);

    // A read: Begin read, the data reports up to the keyboard's closing status, then the check
    // of what arrived against that status.
    Failure BeginRead(int packetCount);
    Failure ReceiveImage(ReceivedImage& image, proto::StatusReport& closing);
    Failure TakePacket(const proto::Report& report, ReceivedImage& image);
    static Failure CheckReceived(const ReceivedImage& image, const proto::StatusReport& closing);

    // Sets the deadlines for a transfer of this many reports and clears out old input.
    void Start(std::size_t reports);
    TransferOutcome Succeeded();
    void Progressed();
    // Takes an acknowledgement of count write data reports; false when it acknowledges nothing new.
    bool TakeAck(std::uint32_t count);
    void Ignored() { ignoredSinceProgress_ = true; }
    LinkResult Send(const proto::Report& report);
    // Waits for the keyboard's status about opcode, or any failure status; other input is
    // skipped and does not count as progress. Acknowledgements of write data are taken on the
    // way; with opcode kWriteData only one that acknowledges something new ends the wait.
    LinkResult AwaitStatus(std::uint8_t opcode, proto::StatusReport& status);
    LinkResult Receive(proto::Report& report);
    template <typename Attempt> LinkResult WaitInSlices(Attempt&& attempt);
    TransferOutcome Fail(LinkResult result, const std::string& during);
    void Progress(std::size_t done, std::size_t total);
    void Abort();

    DeviceLink& link_;
    TransferControl control_;
    int lastPercent_ = -1;
    std::chrono::milliseconds deadline_{0};
    Clock::time_point overallDeadline_;
    Clock::time_point stallDeadline_;
    // While the host waits in a write without sending: when the keyboard drops the write.
    std::optional<Clock::time_point> silenceDeadline_;
    Clock::time_point lastSent_;
    bool ignoredSinceProgress_ = false;
    std::size_t writeReports_ = 0; // the write data reports of the write under way
    std::size_t ackInterval_ = 0;  // the keyboard's acknowledgement interval in it (0: none)
    std::size_t sent_ = 0;         // of them, sent
    std::size_t acked_ = 0;        // of them, acknowledged by the keyboard
};

} // namespace kit
