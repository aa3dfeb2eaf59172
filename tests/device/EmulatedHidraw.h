#pragma once
// hidraw nodes that hidapi's hidraw backend finds, opens and talks to, inside a umockdev
// testbed (the process runs with libumockdev-preload). umockdev supplies sysfs and udev; the
// node's ioctls, reads and writes come here. Each write is handed to a callback as one report;
// input reports are queued here and each read takes exactly one, so report boundaries hold as
// they do on hidraw. The node's pty only tells poll() whether input is waiting: it holds one
// byte while the queue is not empty. A write returns once the keyboard has taken the report: at
// once unless the node is told to take reports slowly or not at all, as a real node's write then
// blocks (up to the kernel's USB time-out).
#include "protocol/Protocol.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

namespace kit::test {

// The HID interfaces of a composite USB keyboard.
enum class HidInterfaceKind {
    Typing,         // the boot keyboard the keys type through (the card reader's swipes too)
    Programming,    // our protocol's vendor-defined interface (usage page 0xFF00)
    ConsumerControl // volume and media keys
};

class EmulatedHidraw {
public:
    // Runs on umockdev's thread with each report the host writes.
    using WriteHandler = std::function<void(const proto::Report& report)>;

    class Node {
    public:
        Node(std::string path, int master, int watch, int descriptorSize)
            : path_(std::move(path)), master_(master), watch_(watch), descriptorSize_(descriptorSize) {}
        ~Node();
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        const std::string& Path() const { return path_; }
        void OnWrite(WriteHandler handler);
        void QueueInput(const proto::Report& report);
        std::size_t PendingInput();
        // How many reports the host has written to this node.
        std::size_t WrittenReports();
        int DescriptorSize() const { return descriptorSize_; }

        // The keyboard takes each report this long after it was written.
        void TakeWritesEvery(std::chrono::milliseconds interval);
        // Once this many reports are taken it takes no more: each further write blocks for the
        // kernel's USB time-out and then fails with ETIMEDOUT.
        void StopTakingWritesAfter(std::size_t reports);
        // Ends every write still blocked at once (ETIMEDOUT); before the testbed goes.
        void ReleaseWrites();

        // Called from the ioctl handler.
        bool TakeInput(proto::Report& report);
        void Written(const proto::Report& report);
        // Whether the write of report is held, to be completed later; takes over client then.
        bool Hold(UMockdevIoctlClient* client, const proto::Report& report);

    private:
        struct HeldWrite {
            UMockdevIoctlClient* client;
            proto::Report report;
            std::chrono::steady_clock::time_point due;
            bool taken; // false: it fails with ETIMEDOUT when due
        };

        void RaiseReady(); // with mutex_ held
        void CompleteHeldWrites();
        void Complete(const HeldWrite& write, bool releasing);

        std::string path_;
        int master_; // the pty's master end: a byte written here makes the node readable
        int watch_;  // our own descriptor of the pty's other end, to take that byte back
        int descriptorSize_;
        std::mutex mutex_;
        std::size_t written_ = 0;
        std::deque<proto::Report> input_;
        WriteHandler handler_;
        std::chrono::milliseconds takeInterval_{0};
        std::optional<std::size_t> stopAfter_;
        std::deque<HeldWrite> held_;
        std::condition_variable heldChanged_;
        bool releasing_ = false;
        std::thread completer_; // started with the first held write
    };

    EmulatedHidraw();
    ~EmulatedHidraw();
    EmulatedHidraw(const EmulatedHidraw&) = delete;
    EmulatedHidraw& operator=(const EmulatedHidraw&) = delete;

    // Adds a HID device with these IDs and our keyboard's report descriptor, without a USB
    // parent (as uhid makes), with its hidraw node /dev/hidrawN (N counting from 0).
    Node& AddDevice(std::uint16_t vendor, std::uint16_t product, const std::string& name);

    // A USB keyboard as the kernel shows one: the USB device on its own port, then (AddInterface)
    // for each HID interface the interface, its HID device and its hidraw node. Interfaces may be
    // added in any order and at any time, as a keyboard's nodes appear one after another.
    struct UsbKeyboard {
        std::uint16_t vendor = 0;
        std::uint16_t product = 0;
        std::string name;
        std::string devicePath; // sysfs path of the USB device, under /devices
        int port = 0;
        std::string serial; // its USB serial number, empty for none
    };
    // On root hub port onPort of bus 1 (0: the next port not yet used), with this serial number.
    UsbKeyboard AddUsbKeyboard(std::uint16_t vendor, std::uint16_t product, const std::string& name,
                               const std::string& serial = {}, int onPort = 0);
    // Adds interface `number` of the keyboard. Without a readable descriptor the node carries
    // no link to its HID device, so hidapi cannot read the report descriptor and reports usage
    // page 0, as older hidraw backends do.
    Node& AddInterface(const UsbKeyboard& keyboard, int number, HidInterfaceKind kind, bool readableDescriptor = true);

    // The testbed's folder: umockdev's stand-in for /sys and /dev.
    std::string Root() const;
    // Lets other users (an unprivileged child process) see the testbed and talk to the node's
    // ioctl handler; whether they may open the node itself is up to its mode.
    void OpenToOthers();
    // The node's mode and owner, as chmod and chown set them on a real /dev node.
    void SetNodeAccess(const Node& node, unsigned mode, unsigned owner);

private:
    Node& AddNode(const std::string& record, const std::string& node, int descriptorSize);

    UMockdevTestbed* testbed_;
    int usbPorts_ = 0;
    int hidDevices_ = 0;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<UMockdevIoctlBase*> handlers_;
};

} // namespace kit::test
