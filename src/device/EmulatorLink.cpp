/*
 * Talks to an emulated keyboard over a Unix socket, one message per 64-byte report. Connect makes
 * the socket and hands it to the link, which closes it when destroyed. Sending and receiving first
 * wait in poll for the time given, then make one call that cannot block, and turn the outcome into
 * a LinkResult with the text kept in error_.
 */
#include "device/EmulatorLink.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kit {

EmulatorLink::~EmulatorLink() { ::close(fd_); }

std::unique_ptr<EmulatorLink> EmulatorLink::Connect(const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves room for the terminating null: where sun_path has 108 bytes, as on Linux, the longest
    // path accepted is 107.
    if (path.size() >= sizeof address.sun_path) {
        error = "socket path too long: " + path;
        return nullptr;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The text is made before the close, which could overwrite errno.
        error = "the emulated keyboard at " + path + " does not answer: " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<EmulatorLink>(fd);
}

LinkResult EmulatorLink::wait(short events, std::chrono::milliseconds timeout) {
    pollfd entry{fd_, events, 0};
    int ready = 0;
    // A signal that interrupts poll is no failure of the link, so the wait is repeated.
    do {
        ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        error_ = std::string("poll failed: ") + std::strerror(errno);
        return LinkResult::Error;
    }
    if (ready == 0) {
        return LinkResult::Timeout;
    }
    // A hang-up counts only when the wanted event is absent, so reports that arrived before the
    // other end closed can still be read.
    if ((entry.revents & events) == 0 && (entry.revents & (POLLHUP | POLLERR)) != 0) {
        error_ = "the keyboard went away";
        return LinkResult::Gone;
    }
    return LinkResult::Ok;
}

LinkResult EmulatorLink::send(const proto::Report& report, std::chrono::milliseconds timeout) {
    if (auto ready = wait(POLLOUT, timeout); ready != LinkResult::Ok) {
        return ready;
    }
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the program.
    const ssize_t sent = ::send(fd_, report.data(), report.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return LinkResult::Timeout;
        }
        error_ = std::string("the keyboard went away: ") + std::strerror(errno);
        return LinkResult::Gone;
    }
    if (static_cast<std::size_t>(sent) != report.size()) {
        error_ = "short send to the keyboard";
        return LinkResult::Error;
    }
    return LinkResult::Ok;
}

LinkResult EmulatorLink::receive(proto::Report& report, std::chrono::milliseconds timeout) {
    if (auto ready = wait(POLLIN, timeout); ready != LinkResult::Ok) {
        return ready;
    }
    // The extra byte exposes reports that are too long: one of 100 bytes gives 65 here and is
    // refused, where a 64-byte buffer would cut it to a seemingly good one.
    std::uint8_t buffer[proto::kReportSize + 1];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got == 0) {
        error_ = "the keyboard went away";
        return LinkResult::Gone;
    }
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return LinkResult::Timeout;
        }
        error_ = std::string("the keyboard went away: ") + std::strerror(errno);
        return LinkResult::Gone;
    }
    if (static_cast<std::size_t>(got) != proto::kReportSize) {
        error_ = "the keyboard sent a report of " + std::to_string(got) + " bytes instead of 64";
        return LinkResult::Error;
    }
    std::copy(buffer, buffer + proto::kReportSize, report.begin());
    return LinkResult::Ok;
}

void EmulatorLink::drain() {
    std::uint8_t buffer[proto::kReportSize + 1];
    // Stops at the first call that yields no data, and after 4096 reports at the latest, so a
    // keyboard that keeps sending cannot hold it here.
    for (int i = 0; i < 4096 && ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0; ++i) {
    }
}

} // namespace kit
