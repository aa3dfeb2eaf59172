// kitemu's keyboard side against the rules of docs/protocol.md, one row per rule, each naming the
// section that states it. The rows run the protocol directly (no socket, no pacing): each is a
// script of host reports and what the keyboard must answer to it.
#include "EmulatorLog.h"
#include "FaultPlan.h"
#include "FlashStore.h"
#include "KeyboardProtocol.h"
#include "support/TempFolder.h"

#include "protocol/Crc32.h"
#include "protocol/Protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kit {
namespace {

// Plays scripted host reports into an in-process keyboard protocol and compares its answers,
// acknowledgements, read count and stored image with a table of rules. For each Rule, the test
// builds a new Keyboard, adds the faults and calls Run, which encodes the Steps one by one and
// hands them to the protocol. The protocol replies through ScriptHost, which keeps the statuses
// and a running checksum of the read data, and which can also put one report of its own into a
// read. Describe then turns the statuses into short strings for comparison with the table.
constexpr int kSmall = 63;   // 4 032 bytes: 64 write data reports, four whole acknowledgement intervals
// 516 full reports of 63 bytes carry 32 508 bytes, so report 517 carries the last 4 and zeros
// after them.
constexpr int kTallow = 508; // 32 512 bytes: 517 write data reports, the last one padded
// The largest count there is, which the number of reads does not reach, so a row with this value
// has no interruption.
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

// One report of the host's script.
struct Step {
    // Data stands for a run of reports, which Run expands; the other kinds are one report each.
    // DirtyLastData is a data report whose last byte is not zero.
    enum class Kind { BeginWrite, Data, DirtyLastData, Commit, BeginRead, Query, Abort, Opcode, OtherReport } kind;
    int packets = -1;         // -1: the keyboard's
    long bytes = -1;          // -1: packets x 64; Data: how many reports
    std::uint32_t crcXor = 0; // Commit: changes the checksum sent
    std::uint8_t code = 0;    // Opcode: the opcode; OtherReport: the report ID
};

// The -1 defaults are filled in by Encode from the keyboard under test, so a row names a value
// just where it departs from the right one.
Step BeginWrite(int packets = -1, long bytes = -1) {
    return {Step::Kind::BeginWrite, packets, bytes};
}
Step Data(long reports) {
    // The number of reports travels in the bytes field, which has no other use for data steps.
    return {Step::Kind::Data, -1, reports};
}
// With crcXor at 0 the checksum is the image's own; any other value makes it a wrong one.
Step Commit(int packets = -1, long bytes = -1, std::uint32_t crcXor = 0) {
    return {Step::Kind::Commit, packets, bytes, crcXor};
}
Step BeginRead(int packets = -1) {
    return {Step::Kind::BeginRead, packets};
}
Step Query(int packets = -1) {
    return {Step::Kind::Query, packets};
}
const Step kAbort{Step::Kind::Abort};
const Step kDirtyLast{Step::Kind::DirtyLastData};

// The host's side: records what the keyboard sends, and may send one report of its own once
// the keyboard has sent a number of read data reports.
class ScriptHost final : public emu::HostChannel {
public:
    // Returning true tells the keyboard that the host took the report, so no script here ends
    // because the host has left.
    bool Send(const proto::Report& report) override {
        if (report[0] == proto::kReadDataReport) {
            ++reads;
            // The checksum so far goes in as the starting value, which makes readCrc cover the
            // payloads of successive reports as one run of bytes. The report ID at index 0 is left
            // out.
            readCrc = Crc32(std::span(report).subspan(1), readCrc);
        } else {
            statuses.push_back(proto::DecodeStatus(report));
        }
        return true;
    }
    bool StopRequested() const override { return false; }
    // Hands over the pending report once, as soon as enough read data has arrived, and nothing
    // afterwards. With interruptAfter at 5, calls made before the fifth read data report get
    // nullopt.
    std::optional<proto::Report> Incoming() override {
        if (pending && reads >= interruptAfter) {
            auto report = pending;
            // Cleared before returning, or the same report would come back at the next call.
            pending.reset();
            return report;
        }
        return std::nullopt;
    }

    std::size_t reads = 0;
    std::uint32_t readCrc = 0;
    std::vector<proto::StatusReport> statuses;
    std::size_t interruptAfter = kNever;
    std::optional<proto::Report> pending;
};

struct Rule {
    const char* section;
    const char* rule;
    // Size of the keyboard built for the row; packet counts in the script may differ from it to
    // provoke a refusal.
    int packets;
    std::vector<Step> script;
    // The statuses other than acknowledgements, as "opcode: status #count crc=…", where the
    // checksum is named: 0, sent (the image's), payloads (of the read data sent) or other.
    std::vector<std::string> answers = {};
    // The rows fill these members by position, so a new member belongs at the end, with a default.
    // Rows that stop early expect no acknowledgements, no read data and a blank store.
    std::vector<std::uint32_t> acks = {};               // counts of the acknowledgements, in order
    std::size_t reads = 0;                              // read data reports sent
    // Other means neither the image sent nor all zeros, as after the bad-store fault.
    enum Flash { Blank, Written, Other } flash = Blank; // what the keyboard holds afterwards
    std::vector<std::string> faults = {};               // kitemu --fault
    std::size_t interruptAfter = kNever;                // after so many read data reports, the host sends
    // Sent from within a read through ScriptHost, not as a step of the script, because Handle
    // streams the read before it returns to Run.
    std::optional<Step> interrupt = {};                 // this report
    bool answersQueries = true;                         // false: kitemu --no-query
};

// One keyboard with its own temporary folder, store and fault plan, together with the host that
// talks to it. Nothing carries over between rules, since the test builds a new one for each.
class Keyboard {
public:
    explicit Keyboard(int packets) : packets_(packets), image_(Bytes(packets)) {
        for (std::size_t i = 0; i < image_.size(); ++i) {
            // The cast keeps the low byte: i = 36 gives 253 and i = 37 gives 260, stored as 4. The
            // pattern is not all zeros, so a written store can be told from a blank one.
            image_[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
    }

    // Returns void because ASSERT_TRUE needs that. A failed parse leaves this method early but
    // does not stop the test that called it.
    void AddFault(const std::string& text) {
        std::string error;
        const auto fault = emu::ParseFault(text, error);
        ASSERT_TRUE(fault) << error;
        plan_.Add(*fault);
    }

    // Builds the report for one step, and also moves the position in the image: Begin write sets
    // it back to the start and a data step advances it. Call it once per report, in the order of
    // sending.
    proto::Report Encode(const Step& step) {
        const auto packets = static_cast<std::uint16_t>(step.packets < 0 ? packets_ : step.packets);
        // The default size follows the packet count just chosen, not the keyboard's.
        // BeginWrite(64) on a 63-packet keyboard sends 4 096 bytes, so the two fields agree with
        // each other and the count alone is wrong.
        const auto bytes = static_cast<std::uint32_t>(step.bytes < 0 ? Bytes(packets) : step.bytes);
        switch (step.kind) {
        case Step::Kind::BeginWrite:
            // The data reports that follow start at the image's first byte again, which a write
            // restarted after 10 reports needs in order to commit.
            next_ = 0;
            return proto::EncodeCommand({proto::kBeginWrite, packets, bytes, 0});
        case Step::Kind::Commit:
            // The checksum is of the image without the zeros that pad the last report. A crcXor of
            // 1 flips its lowest bit.
            return proto::EncodeCommand({proto::kCommit, packets, bytes, Crc32(image_) ^ step.crcXor});
        case Step::Kind::BeginRead: {
            auto report = proto::EncodeCommand({proto::kBeginRead, packets, 0, 0});
            std::fill(report.begin() + 4, report.begin() + 12, 0xA5); // reserved bytes: ignored
            return report;
        }
        case Step::Kind::Query: {
            auto report = proto::EncodeCommand({proto::kQueryStored, packets, 0, 0});
            std::fill(report.begin() + 4, report.begin() + 12, 0xA5); // reserved bytes: ignored
            return report;
        }
        case Step::Kind::Abort:
            return proto::EncodeCommand({proto::kAbort, 0, 0, 0});
        case Step::Kind::Opcode:
            // Packet count and size take their valid defaults here, so the opcode is what the
            // keyboard has to object to.
            return proto::EncodeCommand({step.code, packets, bytes, 0});
        case Step::Kind::OtherReport: {
            proto::Report report{};
            report[0] = step.code;
            return report;
        }
        default:
            // Data and DirtyLastData both end here and share the counter, so kDirtyLast after
            // Data(516) is report index 516, the last of a Tallow's image.
            return DataReport(next_++, step.kind == Step::Kind::DirtyLastData);
        }
    }

    // Sets up the interruption, connects, then feeds the script to the protocol in order. What the
    // keyboard sent is left in host for the test to compare.
    void Run(const Rule& rule) {
        host.interruptAfter = rule.interruptAfter;
        if (rule.interrupt) {
            // Encoded before the script runs, because encoding a Begin write resets next_. The row
            // where one ends a read then sends Data(64) from the start of the image.
            host.pending = Encode(*rule.interrupt);
        }
        keyboard_.OnHostConnected();
        keyboard_.AnswerQueries(rule.answersQueries);
        for (const auto& step : rule.script) {
            // Data(64) makes 64 calls of Handle, each with the next piece of the image; a step of
            // another kind makes one.
            const long times = step.kind == Step::Kind::Data ? step.bytes : 1;
            for (long i = 0; i < times; ++i) {
                // A stall or an unplug would be another result than Continue. The assertion then
                // leaves Run, and the caller still compares what had arrived by that point.
                ASSERT_EQ(keyboard_.Handle(Encode(step), host), emu::KeyboardProtocol::Next::Continue);
            }
        }
    }

    // Names the checksum by what it matches, so a row can say "sent" without a number. Call it
    // after Run, when host.readCrc covers the read data of the whole script.
    std::string Describe(const proto::StatusReport& status) const {
        const std::uint32_t sent = Crc32(image_);
        // The first match wins. Zero is tested first, since readCrc is also 0 when nothing was
        // read and would otherwise be called "payloads".
        const std::string crc = status.crc == 0                                                    ? "0"
                                : status.crc == sent                                               ? "sent"
                                : status.crc == host.readCrc                                       ? "payloads"
                                : status.crc == Crc32(std::vector<std::uint8_t>(image_.size(), 0)) ? "blank"
                                                                                                   : "other";
        return Opcode(status.opcode) + ": " + Code(status.status) + " #" + std::to_string(status.count) + " crc=" + crc;
    }

    bool Stored() const { return flash_.Image() == image_; }
    // Both this and Stored are false for a store that holds other bytes, which is how a row with
    // Rule::Other is checked.
    bool Blank() const {
        return std::all_of(flash_.Image().begin(), flash_.Image().end(), [](std::uint8_t b) { return b == 0; });
    }

    ScriptHost host;

private:
    // Static, so it can be used while the members are still being initialized. The cast comes
    // before the product, which is thus computed in std::size_t.
    static std::size_t Bytes(int packets) { return static_cast<std::size_t>(packets) * proto::kPacketBytes; }

    // Cuts report k out of the image, with k from 0, and leaves the rest of the report zero.
    proto::Report DataReport(std::size_t k, bool dirtyPadding) const {
        proto::Report report{};
        report[0] = proto::kWriteDataReport;
        // Capped at the image's size, or the subtraction below would wrap around. For a 63-packet
        // image, reports 64 to 79 of Data(80) start at 4 032 and carry no image bytes.
        const std::size_t from = std::min(image_.size(), k * proto::kPayloadSize);
        const std::size_t count = std::min(proto::kPayloadSize, image_.size() - from);
        std::memcpy(report.data() + 1, image_.data() + from, count);
        if (dirtyPadding) {
            // Meant for a last report that is partly filled. A Tallow's has 4 image bytes, so this
            // changes padding alone, and the row expects "damaged" together with the checksum of
            // the image sent.
            report.back() = 0xFF;
        }
        return report;
    }

    static std::string Opcode(std::uint8_t opcode) {
        switch (opcode) {
        case proto::kBeginWrite:
            return "begin write";
        case proto::kCommit:
            return "commit";
        case proto::kBeginRead:
            return "begin read";
        case proto::kWriteData:
            return "data";
        case proto::kQueryStored:
            return "query";
        default:
            // Printed in decimal: the unknown opcode 0x55 appears in its row as "opcode 85".
            return "opcode " + std::to_string(opcode);
        }
    }

    static std::string Code(proto::Status status) {
        // Indexed by the numeric value of proto::Status, so the names must stay in the order of
        // its values. A value past the end is printed as a number.
        static const char* const kNames[] = {"ok",      "unknown command", "wrong size",  "no write", "incomplete",
                                             "damaged", "not stored",      "read failed", "busy",     "unverified"};
        const auto code = static_cast<std::size_t>(status);
        return code < std::size(kNames) ? kNames[code] : "code " + std::to_string(code);
    }

    int packets_;
    std::vector<std::uint8_t> image_;
    // Index of the next write data report, from 0. It is also advanced by stray data sent with no
    // write in progress.
    std::size_t next_ = 0;
    // Members are initialized in the order declared: flash_ needs folder_ and packets_, and
    // keyboard_ needs flash_, plan_ and log_, so keep them above it.
    test::TempFolder folder_;
    emu::FlashStore flash_{folder_.File("flash.bin"), Bytes(packets_)};
    emu::FaultPlan plan_;
    emu::EmulatorLog log_{"tallow"};
    emu::KeyboardProtocol keyboard_{packets_, flash_, plan_, log_};
};

// One acknowledgement per 16 reports; 64 reports end exactly on the fourth. These constants must
// stay above kRules, which copies them while it is being initialized.
const std::vector<std::uint32_t> kSmallAcks{16, 32, 48, 64};
const std::string kBeginOk = "begin write: ok #16 crc=0";
// 4 032 is the image size in bytes, 63 packets of 64.
const std::string kCommitOk = "commit: ok #4032 crc=sent";

// The counts in the answers follow from the 63 image bytes in a full report. After Data(63) a
// Commit finds 63 x 63 = 3 969 bytes and after Data(10) it finds 630. Data(80) sends 16 reports
// too many: the count stays at 4 032, the acknowledgements stop at 64, and the Commit is still
// refused as incomplete. In the rows with an interruption, the expected number of reads equals
// interruptAfter, so not one more read data report may follow it.
const Rule kRules[] = {
    // Begin write
    {"Writing: Begin write",
     "a packet count other than the keyboard's answers wrong size",
     kSmall,
     {BeginWrite(kSmall + 1)},
     {"begin write: wrong size #0 crc=0"}},
    {"Writing: Begin write",
     "a size other than packetCount x 64 answers wrong size",
     kSmall,
     {BeginWrite(kSmall, 4031)},
     {"begin write: wrong size #0 crc=0"}},
    {"Writing: Begin write",
     "a refused Begin write leaves no write in progress",
     kSmall,
     {BeginWrite(), Data(3), BeginWrite(kSmall, 63), Commit()},
     {kBeginOk, "begin write: wrong size #0 crc=0", "commit: no write #0 crc=0"}},
    {"Writing: Begin write",
     "a Begin write discards an unfinished write",
     kSmall,
     {BeginWrite(), Data(10), BeginWrite(), Data(64), Commit()},
     {kBeginOk, kBeginOk, kCommitOk},
     kSmallAcks,
     0,
     Rule::Written},
    // Acknowledgements
    {"Writing: acknowledgements",
     "a final full interval is acknowledged",
     kSmall,
     {BeginWrite(), Data(64), Commit()},
     {kBeginOk, kCommitOk},
     kSmallAcks,
     0,
     Rule::Written},
    {"Writing: acknowledgements",
     "no acknowledgement after a last partial interval",
     kTallow,
     {BeginWrite(), Data(517)},
     {"begin write: ok #16 crc=0"},
     {16,  32,  48,  64,  80,  96,  112, 128, 144, 160, 176, 192, 208, 224, 240, 256,
      272, 288, 304, 320, 336, 352, 368, 384, 400, 416, 432, 448, 464, 480, 496, 512}},
    {"Writing: acknowledgements",
     "reports past ceil(size / 63) are never acknowledged",
     kSmall,
     {BeginWrite(), Data(80), Commit()},
     {kBeginOk, "commit: incomplete #4032 crc=0"},
     kSmallAcks},
    // Commit
    {"Writing: Commit",
     "a Commit with no write in progress answers no write",
     kSmall,
     {Commit()},
     {"commit: no write #0 crc=0"}},
    {"Writing: Commit",
     "a Commit whose packet count differs from the Begin write's answers wrong size",
     kSmall,
     {BeginWrite(), Data(64), Commit(kSmall + 1, kSmall * 64)},
     {kBeginOk, "commit: wrong size #0 crc=0"},
     kSmallAcks},
    {"Writing: Commit",
     "a Commit whose size differs from the Begin write's answers wrong size",
     kSmall,
     {BeginWrite(), Data(64), Commit(kSmall, 4031)},
     {kBeginOk, "commit: wrong size #0 crc=0"},
     kSmallAcks},
    {"Writing: Commit",
     "wrong size ranks below no write and above incomplete",
     kSmall,
     {Commit(kSmall + 1), BeginWrite(), Data(5), Commit(kSmall + 1)},
     {"commit: no write #0 crc=0", kBeginOk, "commit: wrong size #0 crc=0"}},
    {"Writing: Commit",
     "too few reports answer incomplete with the image bytes received",
     kSmall,
     {BeginWrite(), Data(63), Commit()},
     {kBeginOk, "commit: incomplete #3969 crc=0"},
     {16, 32, 48}},
    {"Writing: Commit",
     "incomplete ranks above damaged",
     kSmall,
     {BeginWrite(), Data(63), Commit(-1, -1, 1)},
     {kBeginOk, "commit: incomplete #3969 crc=0"},
     {16, 32, 48}},
    {"Writing: Commit",
     "a checksum mismatch answers damaged with the received image's checksum",
     kSmall,
     {BeginWrite(), Data(64), Commit(-1, -1, 1)},
     {kBeginOk, "commit: damaged #4032 crc=sent"},
     kSmallAcks},
    {"Writing: Commit",
     "padding that is not zero answers damaged",
     kTallow,
     {BeginWrite(), Data(516), kDirtyLast, Commit()},
     {"begin write: ok #16 crc=0", "commit: damaged #32512 crc=sent"},
     {16,  32,  48,  64,  80,  96,  112, 128, 144, 160, 176, 192, 208, 224, 240, 256,
      272, 288, 304, 320, 336, 352, 368, 384, 400, 416, 432, 448, 464, 480, 496, 512}},
    {"Writing: Commit",
     "a failed Commit ends the write",
     kSmall,
     {BeginWrite(), Data(63), Commit(), Commit()},
     {kBeginOk, "commit: incomplete #3969 crc=0", "commit: no write #0 crc=0"},
     {16, 32, 48}},
    {"Writing: Commit",
     "a successful Commit ends the write",
     kSmall,
     {BeginWrite(), Data(64), Commit(), Commit()},
     {kBeginOk, kCommitOk, "commit: no write #0 crc=0"},
     kSmallAcks,
     0,
     Rule::Written},
    {"Writing: storing",
     "a store that fails before its final step answers not stored and keeps the image",
     kSmall,
     {BeginWrite(), Data(64), Commit()},
     {kBeginOk, "commit: not stored #0 crc=0"},
     kSmallAcks,
     0,
     Rule::Blank,
     {"refuse-commit"}},
    {"Writing: storing",
     "a failed read-back answers unverified, and the new image is current",
     kSmall,
     {BeginWrite(), Data(64), Commit()},
     {kBeginOk, "commit: unverified #0 crc=0"},
     kSmallAcks,
     0,
     Rule::Written,
     {"fail-readback"}},
    {"Writing: storing",
     "the OK's checksum is of what the store holds",
     kSmall,
     {BeginWrite(), Data(64), Commit()},
     {kBeginOk, "commit: ok #4032 crc=other"},
     kSmallAcks,
     0,
     Rule::Other,
     {"bad-store"}},
    // Reading
    {"Reading",
     "a read streams packetCount reports, then OK with their count and checksum",
     kSmall,
     {BeginRead()},
     {"begin read: ok #63 crc=payloads"},
     {},
     kSmall},
    {"Reading",
     "a packet count other than the keyboard's answers wrong size",
     kSmall,
     {BeginRead(kSmall - 1)},
     {"begin read: wrong size #0 crc=0"}},
    {"Reading",
     "a store that cannot be read answers read failed",
     kSmall,
     {BeginRead()},
     {"begin read: read failed #0 crc=0"},
     {},
     0,
     Rule::Blank,
     {"fail-read"}},
    {"Commands during a transfer",
     "Begin read discards an unfinished write",
     kSmall,
     {BeginWrite(), Data(64), BeginRead(), Commit()},
     {kBeginOk, "begin read: ok #63 crc=payloads", "commit: no write #0 crc=0"},
     kSmallAcks,
     kSmall},
    {"Commands during a transfer",
     "Abort discards an unfinished write and has no answer",
     kSmall,
     {BeginWrite(), Data(64), kAbort, Commit()},
     {kBeginOk, "commit: no write #0 crc=0"},
     kSmallAcks},
    {"Commands during a transfer",
     "Abort ends a read: no more read data, no closing status",
     kSmall,
     {BeginRead()},
     {},
     {},
     5,
     Rule::Blank,
     {},
     5,
     kAbort},
    {"Commands during a transfer",
     "Begin write ends a read and starts the write",
     kSmall,
     {BeginRead(), Data(64), Commit()},
     {kBeginOk, kCommitOk},
     kSmallAcks,
     7,
     Rule::Written,
     {},
     7,
     BeginWrite()},
    {"Commands during a transfer",
     "an unknown opcode answers unknown command and keeps the write",
     kSmall,
     {BeginWrite(), Data(64), Step{Step::Kind::Opcode, -1, -1, 0, 0x55}, Commit()},
     {kBeginOk, "opcode 85: unknown command #0 crc=0", kCommitOk},
     kSmallAcks,
     0,
     Rule::Written},
    {"Commands during a transfer",
     "reports of other IDs are ignored",
     kSmall,
     {BeginWrite(), Data(64), Step{Step::Kind::OtherReport, -1, -1, 0, proto::kStatusReport},
      Step{Step::Kind::OtherReport, -1, -1, 0, 0x7F}, Commit()},
     {kBeginOk, kCommitOk},
     kSmallAcks,
     0,
     Rule::Written},
    // The query of the stored image
    {"Querying the stored image",
     "a query answers OK with the checksum and size of the image stored",
     kSmall,
     {Query(), BeginWrite(), Data(64), Commit(), Query()},
     {"query: ok #4032 crc=blank", kBeginOk, kCommitOk, "query: ok #4032 crc=sent"},
     kSmallAcks,
     0,
     Rule::Written},
    {"Querying the stored image",
     "the checksum is of what the store holds, also when it kept other bytes",
     kSmall,
     {BeginWrite(), Data(64), Commit(), Query()},
     {kBeginOk, "commit: ok #4032 crc=other", "query: ok #4032 crc=other"},
     kSmallAcks,
     0,
     Rule::Other,
     {"bad-store"}},
    {"Querying the stored image",
     "a packet count other than the keyboard's answers wrong size",
     kSmall,
     {Query(kSmall + 1)},
     {"query: wrong size #0 crc=0"}},
    {"Querying the stored image",
     "a query keeps a write in progress, and answers of the image stored before it",
     kSmall,
     {BeginWrite(), Data(30), Query(), Data(34), Commit()},
     {kBeginOk, "query: ok #4032 crc=blank", kCommitOk},
     kSmallAcks,
     0,
     Rule::Written},
    {"Querying the stored image",
     "a query ends a read stream and is answered",
     kSmall,
     {BeginRead()},
     {"query: ok #4032 crc=blank"},
     {},
     5,
     Rule::Blank,
     {},
     5,
     Query()},
    {"Querying the stored image",
     "a keyboard that predates the query answers unknown command",
     kSmall,
     {Query()},
     {"query: unknown command #0 crc=0"},
     {},
     0,
     Rule::Blank,
     {},
     kNever,
     {},
     false},
    // Stray write data
    {"Errors: stray write data",
     "one no write answer per run of stray reports",
     kSmall,
     {Data(5)},
     {"data: no write #0 crc=0"}},
    {"Errors: stray write data",
     "any command ends a run",
     kSmall,
     {Data(2), kAbort, Data(2), BeginRead(kSmall - 1), Data(1)},
     {"data: no write #0 crc=0", "data: no write #0 crc=0", "begin read: wrong size #0 crc=0",
      "data: no write #0 crc=0"}},
    {"Errors: stray write data",
     "a failed Commit's write is over: its late data are stray",
     kSmall,
     {BeginWrite(), Data(10), Commit(), Data(3)},
     {kBeginOk, "commit: incomplete #630 crc=0", "data: no write #0 crc=0"}},
};

TEST(ConformanceTest, KitemuFollowsEachRuleOfTheProtocol) {
    for (const auto& rule : kRules) {
        // Names the section and rule in the message of a failure, as the rows share the same few
        // checks.
        SCOPED_TRACE(std::string(rule.section) + ": " + rule.rule);
        Keyboard keyboard(rule.packets);
        for (const auto& fault : rule.faults) {
            // Faults go into the plan before Run, so they are in place for the first report.
            keyboard.AddFault(fault);
        }
        keyboard.Run(rule);
        std::vector<std::string> answers;
        std::vector<std::uint32_t> acks = {};
        for (const auto& status : keyboard.host.statuses) {
            // Status report fields: every status names the keyboard's packet count.
            EXPECT_EQ(status.packetCount, rule.packets);
            // An acknowledgement is a status for write data with Ok. A stray data report is
            // answered under the same opcode with "no write", and that belongs among the answers.
            if (status.opcode == proto::kWriteData && status.status == proto::Status::Ok) {
                EXPECT_EQ(status.crc, 0u) << "an acknowledgement's checksum field is 0";
                acks.push_back(status.count);
            } else {
                answers.push_back(keyboard.Describe(status));
            }
        }
        // These checks are not fatal, so a broken rule shows its answers, acknowledgements, reads
        // and store together, and the remaining rows still run.
        EXPECT_EQ(answers, rule.answers);
        EXPECT_EQ(acks, rule.acks);
        EXPECT_EQ(keyboard.host.reads, rule.reads);
        // Compared as equalities, so the check works both ways: a row that expects Blank also
        // fails if the image was stored.
        EXPECT_EQ(keyboard.Stored(), rule.flash == Rule::Written);
        EXPECT_EQ(keyboard.Blank(), rule.flash == Rule::Blank);
    }
}

} // namespace
} // namespace kit
