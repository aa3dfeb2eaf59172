#include "KeyboardServer.h"

#include "protocol/EmulatorFolder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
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

// The connected host as the protocol sees it: reports go out on its socket at the endpoint's pace.
// While it sends (a whole read streams from here), a second host is told at once that the
// keyboard is busy, as it is between the reports of a write.
class HostConnection final : public HostChannel {
public:
    HostConnection(int fd, int listenFd, std::function<void()> refuseExtraHosts, Pacer& pacer,
                   const volatile std::sig_atomic_t& stop)
        : fd_(fd), listenFd_(listenFd), refuseExtraHosts_(std::move(refuseExtraHosts)), pacer_(pacer), stop_(stop) {}

    bool Send(const proto::Report& report) override {
        pacer_.Wait();
        // Waits in slices so that a signal or a host that stopped reading does not hold us for ever.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (stop_ == 0 && Clock::now() < deadline) {
            pollfd entries[2] = {{fd_, POLLOUT, 0}, {listenFd_, POLLIN, 0}};
            if (::poll(entries, 2, 100) <= 0) {
                continue;
            }
            if ((entries[1].revents & POLLIN) != 0) {
                refuseExtraHosts_();
            }
            if ((entries[0].revents & (POLLOUT | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const ssize_t sent = ::send(fd_, report.data(), report.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent == static_cast<ssize_t>(report.size())) {
                return true;
            }
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return false;
            }
        }
        return false;
    }

    bool StopRequested() const override { return stop_ != 0; }

    std::optional<proto::Report> Incoming() override {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, 0) <= 0 || (entry.revents & (POLLHUP | POLLERR)) != 0) {
            return std::nullopt; // a host that left: its reports are not run, and the next send fails
        }
        std::uint8_t buffer[proto::kReportSize + 1];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got != static_cast<ssize_t>(proto::kReportSize)) {
            return std::nullopt; // nothing, or a malformed message, which is not ours
        }
        proto::Report report{};
        std::memcpy(report.data(), buffer, proto::kReportSize);
        return report;
    }

private:
    int fd_;
    int listenFd_;
    std::function<void()> refuseExtraHosts_;
    Pacer& pacer_;
    const volatile std::sig_atomic_t& stop_;
};

} // namespace

bool KeyboardServer::Listen(std::string& error) {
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
    if (!bound || ::listen(listenFd_, 4) != 0) {
        error = "cannot listen on " + socketPath_ + ": " + std::strerror(errno);
        ::unlink(binding.c_str());
        return false;
    }
    // The state's name is there before a host can see the socket, so that the keyboard is never
    // listed without the name that it keeps across restarts.
    if (!WriteEmulatorStateNote(socketPath_, EmulatorStateName(flashPath_), error)) {
        ::unlink(binding.c_str());
        return false;
    }
    if (::rename(binding.c_str(), socketPath_.c_str()) != 0) {
        error = "cannot listen on " + socketPath_ + ": " + std::strerror(errno);
        ::unlink(binding.c_str());
        ::unlink(EmulatorStateNotePath(socketPath_).c_str());
        return false;
    }
    return true;
}

int KeyboardServer::Run(const volatile std::sig_atomic_t& stop) {
    stop_ = &stop;
    std::string error;
    if (!Listen(error)) {
        Log(error);
        if (listenFd_ >= 0) {
            ::close(listenFd_);
        }
        return 2;
    }
    Log("attached at " + socketPath_ + " (state " + flashPath_ + (settings_.pacing ? "" : ", no pacing") + ")");
    const End end = ServeHosts();
    ::unlink(socketPath_.c_str());
    ::unlink(EmulatorStateNotePath(socketPath_).c_str());
    ::close(listenFd_);
    Log(end == End::Unplugged ? "unplugged" : "stopped");
    return 0;
}

KeyboardServer::End KeyboardServer::ServeHosts() {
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
        const auto accepted = Clock::now();
        end = Serve(fd);
        ::close(fd);
        // How long the keyboard was the host's: what a transfer costs the keyboard, for logs and
        // benchmarks.
        const auto tenths =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - accepted).count() / 100;
        Log("connection closed after " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms");
    }
    return end;
}

bool KeyboardServer::HostHungUp(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR)) != 0;
}

void KeyboardServer::RefuseExtraHosts() {
    pollfd entry{listenFd_, POLLIN, 0};
    if (::poll(&entry, 1, 0) > 0) {
        const int extra = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (extra >= 0) {
            // Told why before the connection closes, so that it does not look like an unplug.
            Log("refused a second host: busy");
            const auto busy =
                proto::EncodeStatus({0, proto::Status::Busy, static_cast<std::uint16_t>(settings_.packetCount), 0, 0});
            ::send(extra, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(extra);
        }
    }
}

KeyboardServer::End KeyboardServer::Serve(int fd) {
    protocol_.OnHostConnected();
    rxPacer_.Restart();
    txPacer_.Restart();
    const auto refuseExtraHosts = [this] { RefuseExtraHosts(); };
    HostConnection host(fd, listenFd_, refuseExtraHosts, txPacer_, *stop_);
    bool stalled = false;
    // Silence is 5 s without a report either way: a host taking a slow read is not silent.
    auto lastActivity = Clock::now();
    // A write is discarded after the keyboard's silence limit without a report from the host, as
    // on USB; only the host's reports count here.
    auto lastHostReport = Clock::now();
    while (*stop_ == 0) {
        if (Clock::now() - lastActivity >= kHostSilence) {
            // A host that connected and fell silent must not hold the keyboard for good.
            Log(std::string("host silent for 5 s: dropped") + (protocol_.WriteInProgress() ? "; nothing stored" : ""));
            return End::HostLeft;
        }
        const short events = AwaitHost(fd);
        if (events == 0) {
            if (protocol_.WriteInProgress() && Clock::now() - lastHostReport >= proto::kWriteSilence) {
                protocol_.OnHostSilent();
            }
            continue;
        }
        proto::Report report{};
        const Received received = Receive(fd, events, report);
        // A host that has closed its end left its last reports behind: they are not run, as
        // nobody waits for their answers (a write it sent whole and did not wait for is not stored).
        if (received == Received::HungUp || (received != Received::Nothing && HostHungUp(fd))) {
            if (received != Received::HungUp) {
                Log("host left: the reports it left behind are not run");
            }
            if (protocol_.WriteInProgress()) {
                Log("host left during a write: nothing stored");
            }
            return End::HostLeft;
        }
        if (received == Received::Nothing) {
            continue;
        }
        lastActivity = Clock::now();
        if (received == Received::Report) {
            lastHostReport = lastActivity;
        }
        if (stalled || received == Received::Malformed) {
            continue; // a stalled keyboard takes nothing; a malformed report is not ours
        }
        rxPacer_.Wait();
        const auto next = protocol_.Handle(report, host);
        lastActivity = Clock::now(); // what the keyboard sent while it handled the report
        switch (next) {
        case KeyboardProtocol::Next::Continue:
            break;
        case KeyboardProtocol::Next::Stall:
            stalled = true;
            break;
        case KeyboardProtocol::Next::Unplug:
            return End::Unplugged;
        case KeyboardProtocol::Next::Stop:
            return End::Stopped;
        }
    }
    return End::Stopped;
}

short KeyboardServer::AwaitHost(int fd) {
    // The host's own reports (and its hang-up) come first: a host that closed and at once
    // connected again must find the keyboard free, not busy with its old connection.
    pollfd entries[2] = {{fd, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    if (::poll(entries, 2, 100) <= 0) {
        return 0;
    }
    if ((entries[1].revents & POLLIN) != 0 && !HostHungUp(fd)) {
        RefuseExtraHosts(); // also in the middle of a stream: the other host is told at once
    }
    return static_cast<short>(entries[0].revents & (POLLIN | POLLHUP | POLLERR));
}

KeyboardServer::Received KeyboardServer::Receive(int fd, short events, proto::Report& report) {
    std::uint8_t buffer[proto::kReportSize + 1];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // On this socket type a message may be empty: only an empty read with the other end
    // closed is the host leaving.
    const bool hungUp = got < 0 ? errno != EAGAIN && errno != EINTR : got == 0 && (events & (POLLHUP | POLLERR)) != 0;
    if (hungUp) {
        return Received::HungUp;
    }
    if (got < 0) {
        return Received::Nothing;
    }
    if (static_cast<std::size_t>(got) != proto::kReportSize) {
        return Received::Malformed;
    }
    std::memcpy(report.data(), buffer, proto::kReportSize);
    return Received::Report;
}

} // namespace kit::emu
