#include "device/internal/EmulatorLink.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kit {

EmulatorLink::~EmulatorLink() {
    ::close(fd_);
}

std::unique_ptr<EmulatorLink> EmulatorLink::Connect(const std::string& path, std::string& error, bool* refused) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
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
        if (refused != nullptr) {
            *refused = errno == ECONNREFUSED;
        }
        error = "the emulated keyboard at " + path + " does not answer: " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<EmulatorLink>(fd);
}

LinkResult EmulatorLink::Wait(short events, std::chrono::milliseconds timeout) {
    pollfd entry{fd_, events, 0};
    int ready = 0;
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
    if ((entry.revents & events) == 0 && (entry.revents & (POLLHUP | POLLERR)) != 0) {
        if (!busy_) {
            error_ = "the keyboard went away";
        }
        return LinkResult::Gone;
    }
    return LinkResult::Ok;
}

bool EmulatorLink::HungUp() {
    pollfd entry{fd_, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR)) != 0;
}

void EmulatorLink::NoteBusy(const std::uint8_t* message, ssize_t size) {
    if (size == static_cast<ssize_t>(proto::kReportSize) && message[0] == proto::kStatusReport &&
        message[2] == static_cast<std::uint8_t>(proto::Status::Busy)) {
        busy_ = true;
        error_ = proto::StatusText(proto::Status::Busy);
    }
}

void EmulatorLink::ReadWhatIsLeft() {
    std::uint8_t buffer[proto::kReportSize + 1];
    for (int i = 0; i < 4096; ++i) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == ECONNRESET) {
            continue; // reported once, before what the other end sent before it closed
        }
        if (got < 0 || (got == 0 && HungUp())) {
            return; // nothing more, or the other end has closed: a message of 0 bytes is skipped
        }
        NoteBusy(buffer, got);
    }
}

LinkResult EmulatorLink::Send(const proto::Report& report, std::chrono::milliseconds timeout) {
    if (busy_) {
        return LinkResult::Gone;
    }
    if (auto ready = Wait(POLLOUT, timeout); ready != LinkResult::Ok) {
        if (ready == LinkResult::Gone) {
            ReadWhatIsLeft();
        }
        return ready;
    }
    const ssize_t sent = ::send(fd_, report.data(), report.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return LinkResult::Timeout;
        }
        error_ = std::string("the keyboard went away: ") + std::strerror(errno);
        ReadWhatIsLeft(); // a busy keyboard's answer may wait there
        return LinkResult::Gone;
    }
    if (static_cast<std::size_t>(sent) != report.size()) {
        error_ = "short send to the keyboard";
        return LinkResult::Error;
    }
    return LinkResult::Ok;
}

LinkResult EmulatorLink::Receive(proto::Report& report, std::chrono::milliseconds timeout) {
    if (auto ready = Wait(POLLIN, timeout); ready != LinkResult::Ok) {
        return ready;
    }
    std::uint8_t buffer[proto::kReportSize + 1];
    ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == ECONNRESET) {
        // The other end closed without reading all we sent: reported once, before whatever it
        // had sent us (a busy keyboard's answer).
        got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            errno = ECONNRESET;
        }
    }
    if (got == 0 && HungUp()) {
        if (!busy_) {
            error_ = "the keyboard went away";
        }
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
        // Also a message of 0 bytes: on this socket type that is a message, not a hang-up.
        error_ = "the keyboard sent a report of " + std::to_string(got) + " bytes instead of 64";
        return LinkResult::Error;
    }
    NoteBusy(buffer, got);
    std::copy(buffer, buffer + proto::kReportSize, report.begin());
    return LinkResult::Ok;
}

void EmulatorLink::Drain() {
    ReadWhatIsLeft();
}

} // namespace kit
