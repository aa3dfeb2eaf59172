#pragma once
// Lets a reader that a test leaves blocked on opening a FIFO go on, so that code that opens a
// FIFO fails its test instead of hanging it: for a few seconds a thread watches the FIFO, and
// once someone has it open for reading, opens the other end, writes the given bytes (what the
// blocked reader then reads) and closes it.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace kit::test {

class FifoUnblocker {
public:
    explicit FifoUnblocker(std::string path, std::string bytes = {})
        : thread_([this, path = std::move(path), bytes = std::move(bytes)] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
              while (!stop_ && std::chrono::steady_clock::now() < until) {
                  // Without a reader, a non-blocking open for writing fails at once (ENXIO).
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      [[maybe_unused]] const ssize_t written = ::write(fd, bytes.data(), bytes.size());
                      ::close(fd);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    FifoUnblocker(const FifoUnblocker&) = delete;
    FifoUnblocker& operator=(const FifoUnblocker&) = delete;
    ~FifoUnblocker() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace kit::test
