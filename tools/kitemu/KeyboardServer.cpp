#include "KeyboardServer.h"

#include "device/Crc32.h"
#include "device/EmulatorFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kit::emu {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr auto kHostSilence = 5s;

// Image bytes in write data report index; the rest of the last report is padding.
std::size_t CarriedBytes(std::size_t index, int packetCount) {
    const std::size_t total = static_cast<std::size_t>(packetCount) * proto::kPacketBytes;
    const std::size_t from = index * proto::kPayloadSize;
    return from >= total ? proto::kPayloadSize : std::min(proto::kPayloadSize, total - from);
}

// The padding after the image must be zero: anything else means the stream is not what the
// host sent.
bool PaddingIsZero(const proto::Report& report, std::size_t carried) {
    return std::all_of(report.begin() + 1 + static_cast<std::ptrdiff_t>(carried), report.end(),
                       [](std::uint8_t b) { return b == 0; });
}

} // namespace

void KeyboardServer::log(const std::string& line) const {
    std::cerr << "kitemu " << settings_.modelName << ": " << line << std::endl;
}

bool KeyboardServer::listen(std::string& error) {
    RemoveStaleEmulatorSockets(settings_.folder);
    socketPath_ = settings_.folder + "/" + EmulatorSocketFileName(settings_.modelName, ::getpid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.size() >= sizeof address.sun_path) {
        error = "socket path too long: " + socketPath_;
        return false;
    }
    // Bound under a name hosts do not look at, and renamed into place once it listens: a socket
    // that refuses connections is taken for a dead emulator's and removed.
    const std::string binding = settings_.folder + "/." + EmulatorSocketFileName(settings_.modelName, ::getpid());
    std::memcpy(address.sun_path, binding.c_str(), binding.size() + 1);
    listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return false;
    }
    ::unlink(binding.c_str());
    const mode_t previous = ::umask(077); // the socket is the user's alone from the start
    const bool bound = ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(listenFd_, 4) != 0 || ::rename(binding.c_str(), socketPath_.c_str()) != 0) {
        error = "cannot listen on " + socketPath_ + ": " + std::strerror(errno);
        ::unlink(binding.c_str());
        return false;
    }
    return true;
}

int KeyboardServer::run(const volatile std::sig_atomic_t& stop) {
    stop_ = &stop;
    std::string error;
    if (!listen(error)) {
        log(error);
        if (listenFd_ >= 0) {
            ::close(listenFd_);
        }
        return 2;
    }
    log("attached at " + socketPath_ + " (state " + flash_.path() + (settings_.pacing ? "" : ", no pacing") + ")");
    End end = End::HostLeft;
    while (end == End::HostLeft && *stop_ == 0) {
        pollfd entry{listenFd_, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0) {
            continue;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        end = serve(fd);
        ::close(fd);
    }
    ::unlink(socketPath_.c_str());
    ::close(listenFd_);
    log(end == End::Unplugged ? "unplugged" : "stopped");
    return 0;
}

bool KeyboardServer::hostHungUp(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR)) != 0;
}

void KeyboardServer::refuseExtraHosts() {
    pollfd entry{listenFd_, POLLIN, 0};
    if (::poll(&entry, 1, 0) > 0) {
        const int extra = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (extra >= 0) {
            // Told why before the connection closes, so that it does not look like an unplug.
            log("refused a second host: busy");
            const auto busy =
                proto::EncodeStatus({0, proto::Status::Busy, static_cast<std::uint16_t>(settings_.packetCount), 0, 0});
            ::send(extra, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(extra);
        }
    }
}

KeyboardServer::End KeyboardServer::serve(int fd) {
    session_.reset();
    stalled_ = false;
    strayReported_ = false;
    auto lastHeard = Clock::now();
    while (*stop_ == 0) {
        if (Clock::now() - lastHeard >= kHostSilence) {
            // A host that connected and fell silent must not hold the keyboard for good.
            log(std::string("host silent for 5 s: dropped") + (session_ ? "; nothing stored" : ""));
            return End::HostLeft;
        }
        // The host's own reports (and its hang-up) come first: a host that closed and at once
        // connected again must find the keyboard free, not busy with its old connection.
        pollfd entries[2] = {{fd, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        const int ready = ::poll(entries, 2, 100);
        if (ready <= 0) {
            continue;
        }
        if ((entries[1].revents & POLLIN) != 0 && !hostHungUp(fd)) {
            refuseExtraHosts(); // also in the middle of a stream: the other host is told at once
        }
        if ((entries[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        proto::Report report{};
        std::uint8_t buffer[proto::kReportSize + 1];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // On this socket type a message may be empty: only an empty read with the other end
        // closed is the host leaving.
        const bool hungUp =
            got < 0 ? errno != EAGAIN && errno != EINTR : got == 0 && (entries[0].revents & (POLLHUP | POLLERR)) != 0;
        if (hungUp) {
            if (session_) {
                log("host left during a write: nothing stored");
            }
            return End::HostLeft;
        }
        if (got < 0) {
            continue;
        }
        lastHeard = Clock::now();
        if (stalled_ || static_cast<std::size_t>(got) != proto::kReportSize) {
            continue; // a stalled keyboard takes nothing; a malformed report is not ours
        }
        std::memcpy(report.data(), buffer, proto::kReportSize);
        rxPacer_.wait();
        if (const End end = handle(fd, report); end != End::HostLeft) {
            return end;
        }
    }
    return End::Stopped;
}

KeyboardServer::End KeyboardServer::handle(int fd, const proto::Report& report) {
    if (report[0] == proto::kWriteDataReport) {
        return writeData(fd, report);
    }
    if (report[0] != proto::kCommandReport) {
        return End::HostLeft;
    }
    const auto command = proto::DecodeCommand(report);
    switch (command.opcode) {
    case proto::kBeginWrite:
        return beginWrite(fd, command);
    case proto::kCommit:
        return commit(fd, command);
    case proto::kBeginRead:
        return read(fd, command);
    case proto::kAbort:
        if (session_) {
            log("write aborted by the host: nothing stored");
        }
        session_.reset();
        return End::HostLeft;
    default:
        sendStatus(fd, command.opcode, proto::Status::UnknownCommand);
        return End::HostLeft;
    }
}

KeyboardServer::End KeyboardServer::beginWrite(int fd, const proto::Command& command) {
    session_.reset();
    strayReported_ = false;
    const auto expected = static_cast<std::uint32_t>(settings_.packetCount) * proto::kPacketBytes;
    if (command.packetCount != settings_.packetCount || command.byteCount != expected) {
        log("write of " + std::to_string(command.packetCount) + " packets refused: this keyboard holds " +
            std::to_string(settings_.packetCount));
        sendStatus(fd, proto::kBeginWrite, proto::Status::WrongSize);
        return End::HostLeft;
    }
    // Assigned rather than emplaced: clang 14 refuses emplace() of a nested struct with member
    // initializers in its own class, which would stop the linter (GCC accepts both).
    session_ = WriteSession{};
    session_->data.reserve(expected);
    session_->fault = faults_.takeFor(true);
    log("write of " + std::to_string(command.packetCount) + " packets started" +
        (session_->fault ? " (fault: " + session_->fault->describe() + ")" : ""));
    sendStatus(fd, proto::kBeginWrite, proto::Status::Ok, 0, proto::kAckInterval);
    return End::HostLeft;
}

KeyboardServer::End KeyboardServer::writeData(int fd, const proto::Report& report) {
    if (!session_) {
        if (!strayReported_) {
            strayReported_ = true; // one answer, not one per report of a stream
            sendStatus(fd, proto::kWriteData, proto::Status::NoSession);
        }
        return End::HostLeft;
    }
    const std::size_t index = session_->reports++;
    proto::Report data = report;
    if (session_->fault && session_->fault->report == index) {
        switch (session_->fault->kind) {
        case FaultKind::Drop:
            log("fault: dropped data report " + std::to_string(index));
            return End::HostLeft;
        case FaultKind::Corrupt:
            // A byte that carries image data: flipping the last report's padding would change nothing.
            data[1 + index % CarriedBytes(index, settings_.packetCount)] ^= 0x5A;
            log("fault: corrupted data report " + std::to_string(index));
            break;
        case FaultKind::Stall:
            log("fault: stalled at data report " + std::to_string(index));
            stalled_ = true;
            return End::HostLeft;
        case FaultKind::Unplug:
            log("fault: unplugged at data report " + std::to_string(index));
            return End::Unplugged;
        default:
            break;
        }
    }
    const std::size_t expected = static_cast<std::size_t>(settings_.packetCount) * proto::kPacketBytes;
    const std::size_t take = std::min(proto::kPayloadSize, expected - std::min(expected, session_->data.size()));
    session_->paddingClean = session_->paddingClean && PaddingIsZero(data, take);
    session_->data.insert(session_->data.end(), data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(take));
    if (session_->reports % proto::kAckInterval == 0) {
        // The acknowledgement goes the other way, on the idle input endpoint: it costs the
        // stream nothing.
        sendStatus(fd, proto::kWriteData, proto::Status::Ok, 0, static_cast<std::uint32_t>(session_->reports));
    }
    return End::HostLeft;
}

KeyboardServer::End KeyboardServer::commit(int fd, const proto::Command& command) {
    if (!session_) {
        sendStatus(fd, proto::kCommit, proto::Status::NoSession);
        return End::HostLeft;
    }
    WriteSession done = std::move(*session_);
    session_.reset();
    const std::size_t expected = static_cast<std::size_t>(settings_.packetCount) * proto::kPacketBytes;
    // The last report is padded: its bytes beyond the image are ignored.
    const bool whole = done.data.size() == expected && done.reports == proto::WriteDataReports(settings_.packetCount) &&
                       command.byteCount == expected;
    if (!whole) {
        log("write failed: " + std::to_string(done.reports) + " data reports arrived; nothing stored");
        sendStatus(fd, proto::kCommit, proto::Status::WrongLength, 0, static_cast<std::uint32_t>(done.data.size()));
        return End::HostLeft;
    }
    const auto crc = Crc32(done.data);
    if (crc != command.crc || !done.paddingClean) {
        log("write failed: checksum mismatch; nothing stored");
        sendStatus(fd, proto::kCommit, proto::Status::BadChecksum, crc, static_cast<std::uint32_t>(done.data.size()));
        return End::HostLeft;
    }
    if (done.fault && done.fault->kind == FaultKind::RefuseCommit) {
        log("fault: commit refused; nothing stored");
        sendStatus(fd, proto::kCommit, proto::Status::CommitFailed);
        return End::HostLeft;
    }
    if (done.fault && done.fault->kind == FaultKind::BadStore) {
        log("fault: storing something other than what was received");
        done.data[done.data.size() / 2] ^= 0x5A;
    }
    std::string error;
    if (!flash_.commit(done.data, error)) {
        log("commit failed: " + error);
        sendStatus(fd, proto::kCommit, proto::Status::CommitFailed);
        return End::HostLeft;
    }
    // The answer's checksum is of what the store gives back, read again from the state file, so
    // that the host learns whether what it sent is what the keyboard now holds.
    if (!flash_.load(error)) {
        log("cannot read back the stored image: " + error);
        sendStatus(fd, proto::kCommit, proto::Status::CommitFailed);
        return End::HostLeft;
    }
    log("write committed");
    sendStatus(fd, proto::kCommit, proto::Status::Ok, Crc32(flash_.image()),
               static_cast<std::uint32_t>(flash_.image().size()));
    return End::HostLeft;
}

KeyboardServer::End KeyboardServer::read(int fd, const proto::Command& command) {
    session_.reset();
    if (command.packetCount != settings_.packetCount) {
        log("read of " + std::to_string(command.packetCount) + " packets refused: this keyboard holds " +
            std::to_string(settings_.packetCount));
        sendStatus(fd, proto::kBeginRead, proto::Status::WrongSize);
        return End::HostLeft;
    }
    const auto fault = faults_.takeFor(false);
    log("read of " + std::to_string(command.packetCount) + " packets started" +
        (fault ? " (fault: " + fault->describe() + ")" : ""));
    if (fault && fault->kind == FaultKind::FailRead) {
        log("fault: read failed");
        sendStatus(fd, proto::kBeginRead, proto::Status::ReadFailed);
        return End::HostLeft;
    }
    const auto& image = flash_.image();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(settings_.packetCount); ++i) {
        if (*stop_ != 0) {
            return End::Stopped;
        }
        proto::Report report{};
        report[0] = proto::kReadDataReport;
        std::memcpy(report.data() + 1, image.data() + i * proto::kPacketBytes, proto::kPayloadSize);
        crc = Crc32(std::span(report).subspan(1), crc); // the checksum covers what should arrive
        if (fault && fault->report == i) {
            if (fault->kind == FaultKind::Drop) {
                log("fault: dropped data report " + std::to_string(i));
                continue;
            }
            if (fault->kind == FaultKind::Corrupt) {
                report[1 + i % proto::kPayloadSize] ^= 0x5A;
                log("fault: corrupted data report " + std::to_string(i));
            } else if (fault->kind == FaultKind::Stall) {
                log("fault: stalled at data report " + std::to_string(i));
                stalled_ = true;
                return End::HostLeft;
            } else if (fault->kind == FaultKind::Unplug) {
                log("fault: unplugged at data report " + std::to_string(i));
                return End::Unplugged;
            }
        }
        if (!send(fd, report)) {
            log("host left during a read");
            return End::HostLeft;
        }
    }
    sendStatus(fd, proto::kBeginRead, proto::Status::Ok, crc, static_cast<std::uint32_t>(settings_.packetCount));
    log("read finished");
    return End::HostLeft;
}

bool KeyboardServer::send(int fd, const proto::Report& report) {
    txPacer_.wait();
    // Waits in slices so that a signal or a host that stopped reading does not hold us for ever.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (*stop_ == 0 && Clock::now() < deadline) {
        pollfd entry{fd, POLLOUT, 0};
        if (::poll(&entry, 1, 100) <= 0) {
            continue;
        }
        const ssize_t sent = ::send(fd, report.data(), report.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == static_cast<ssize_t>(report.size())) {
            return true;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
    }
    return false;
}

bool KeyboardServer::sendStatus(int fd, std::uint8_t opcode, proto::Status status, std::uint32_t crc,
                                std::uint32_t count) {
    proto::StatusReport answer;
    answer.opcode = opcode;
    answer.status = status;
    answer.packetCount = static_cast<std::uint16_t>(settings_.packetCount);
    answer.crc = crc;
    answer.count = count;
    return send(fd, proto::EncodeStatus(answer));
}

} // namespace kit::emu
