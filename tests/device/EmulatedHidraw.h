#pragma once
// hidraw nodes that hidapi's hidraw backend finds, opens and talks to, inside a umockdev
// testbed (the process runs with libumockdev-preload). umockdev supplies sysfs and udev; the
// node's ioctls, reads and writes come here. Each write is handed to a callback as one report;
// input reports are queued here and each read takes exactly one, so report boundaries hold as
// they do on hidraw. The node's pty only tells poll() whether input is waiting: it holds one
// byte while the queue is not empty.
#include "device/Protocol.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;

namespace kit::test {

class EmulatedHidraw {
public:
    // Runs on umockdev's thread with each report the host writes.
    using WriteHandler = std::function<void(const proto::Report& report)>;

    class Node {
    public:
        Node(std::string path, int master, int watch) : path_(std::move(path)), master_(master), watch_(watch) {}
        ~Node();
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        const std::string& Path() const { return path_; }
        void OnWrite(WriteHandler handler);
        void QueueInput(const proto::Report& report);
        std::size_t PendingInput();

        // Called from the ioctl handler.
        bool TakeInput(proto::Report& report);
        void Written(const proto::Report& report);

    private:
        void RaiseReady(); // with mutex_ held

        std::string path_;
        int master_; // the pty's master end: a byte written here makes the node readable
        int watch_;  // our own descriptor of the pty's other end, to take that byte back
        std::mutex mutex_;
        std::deque<proto::Report> input_;
        WriteHandler handler_;
    };

    EmulatedHidraw();
    ~EmulatedHidraw();
    EmulatedHidraw(const EmulatedHidraw&) = delete;
    EmulatedHidraw& operator=(const EmulatedHidraw&) = delete;

    // Adds a USB HID device with these IDs and our keyboard's report descriptor, with its
    // hidraw node /dev/hidrawN (N counting from 0).
    Node& AddDevice(std::uint16_t vendor, std::uint16_t product, const std::string& name);

private:
    UMockdevTestbed* testbed_;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<UMockdevIoctlBase*> handlers_;
};

} // namespace kit::test
