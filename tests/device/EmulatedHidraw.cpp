/*
 * Builds fake HID keyboards in a umockdev testbed and answers the host's ioctls, reads and writes
 * on their hidraw nodes. A device becomes a umockdev text record; AddNode loads it, opens the pty
 * and connects the callbacks with the Node as their data. A host write reaches Hold, which leaves
 * it to a completer thread or lets Written count it and call the test's handler; a host read takes
 * the front of the input queue. The test, umockdev's thread and the completer share a node's state
 * under mutex_, which is released before a handler or a client completion runs.
 */
#include "EmulatedHidraw.h"

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <linux/hidraw.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kit::test {
namespace {

// The keyboard's report descriptor (vendor page 0xFF00, reports 1 and 2 out, 3 and 4 in).
constexpr std::string_view kReportDescriptorHex = "0600FF0901A101150026FF007508953F"
                                                  "850109029102850209039102"
                                                  "850309048102850409058102C0";
// A boot keyboard's: modifiers, a reserved byte, six key codes in; five LEDs out.
constexpr std::string_view kTypingDescriptorHex = "05010906A101050719E029E7150025017501950881029501750881"
                                                  "01950575010508190129059102950175039101950675081500"
                                                  "25650507190029658100C0";
// Consumer control: one 16-bit usage in.
constexpr std::string_view kConsumerDescriptorHex = "050C0901A101150026FF0319002AFF03751095018100C0";

std::string_view DescriptorHex(HidInterfaceKind kind) {
    switch (kind) {
    case HidInterfaceKind::Typing:
        return kTypingDescriptorHex;
    case HidInterfaceKind::ConsumerControl:
        return kConsumerDescriptorHex;
    case HidInterfaceKind::Programming:
        break;
    }
    return kReportDescriptorHex;
}

// bInterfaceSubClass/bInterfaceProtocol: only the typing interface is a boot keyboard.
const char* InterfaceTriple(HidInterfaceKind kind) {
    return kind == HidInterfaceKind::Typing ? "3/1/1" : "3/0/0";
}

// Width is a minimum, filled with zeros: Hex(0x1A, 4) gives "001A". The buffer has room for the
// eight digits of a 32-bit value.
std::string Hex(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", width, value);
    return text;
}

std::string LowerHex(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", width, value);
    return text;
}

// The fixture cannot go on when the pty misbehaves; this may run on umockdev's thread, where
// an exception could not reach the test.
[[noreturn]] void Fatal(const std::string& message) {
    std::fprintf(stderr, "emulated hidraw: %s\n", message.c_str());
    std::abort();
}

// Returning TRUE tells umockdev that the request was handled here, so each path must complete the
// client first or the caller's ioctl would stay blocked.
gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    if (umockdev_ioctl_client_get_request(client) != HIDIOCGRDESCSIZE) {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
    // hidapi asks for the descriptor size when it opens a node, to tell hidraw nodes from others.
    GError* error = nullptr;
    // The ioctl's argument is a pointer in the client process, so the int behind it has to be
    // resolved before it can be filled in.
    UMockdevIoctlData* size =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(int), &error);
    if (size == nullptr) {
        g_error_free(error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return TRUE;
    }
    int value = static_cast<EmulatedHidraw::Node*>(data)->DescriptorSize();
    umockdev_ioctl_data_update(size, 0, reinterpret_cast<guint8*>(&value), static_cast<gint>(sizeof value));
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}

gboolean OnRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    auto* node = static_cast<EmulatedHidraw::Node*>(data);
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    proto::Report report;
    // An empty queue answers EAGAIN, as a non-blocking hidraw read does; the caller is expected to
    // poll the node before it reads.
    if (!node->TakeInput(report)) {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return TRUE;
    }
    // hidraw hands over at most the caller's length of one report; the rest of it is lost.
    const auto length = std::min<std::size_t>(report.size(), static_cast<std::size_t>(buffer->data_len));
    // For a 64-byte report, a 65-byte buffer gets 64 bytes and a 10-byte buffer the first 10.
    // TakeInput has already removed the report, so the next read starts with the next one.
    umockdev_ioctl_data_update(buffer, 0, report.data(), static_cast<gint>(length));
    umockdev_ioctl_client_complete(client, static_cast<glong>(length), 0);
    return TRUE;
}

gboolean OnWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    auto* node = static_cast<EmulatedHidraw::Node*>(data);
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    if (buffer->data_len != static_cast<gint>(proto::kReportSize)) {
        // Our keyboard's reports are all 64 bytes; hidraw refuses others with EINVAL.
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return TRUE;
    }
    proto::Report report;
    std::copy_n(buffer->data, report.size(), report.begin());
    // Once Hold returns true the completer thread may finish the client at any moment, so neither
    // client nor buffer may be used after that.
    if (node->Hold(client, report)) {
        return TRUE; // completed when the keyboard takes it, or when the kernel would give up
    }
    // The handler runs before the write completes, so a reply it queues is already readable when
    // the host's write returns.
    node->Written(report);
    umockdev_ioctl_client_complete(client, buffer->data_len, 0);
    return TRUE;
}

} // namespace

// The kernel's time-out for a USB output report (USB_CTRL_SET_TIMEOUT).
constexpr auto kKernelWriteTimeout = std::chrono::seconds(5);

// Releasing first joins the completer, whose write handler may queue input and so poll watch_; the
// descriptor must stay open until then.
EmulatedHidraw::Node::~Node() {
    ReleaseWrites();
    ::close(watch_); // the master end belongs to the testbed
}

// Applies to writes that arrive from now on; those already held keep their due time. Zero goes
// back to taking reports at once.
void EmulatedHidraw::Node::TakeWritesEvery(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    takeInterval_ = interval;
}

// The limit counts from the node's creation, not from this call: with 3 reports already written, a
// limit of 5 lets two more through.
void EmulatedHidraw::Node::StopTakingWritesAfter(std::size_t reports) {
    std::lock_guard lock(mutex_);
    stopAfter_ = reports;
}

bool EmulatedHidraw::Node::Hold(UMockdevIoctlClient* client, const proto::Report& report) {
    std::lock_guard lock(mutex_);
    // Held reports count towards the limit too. With a limit of 2 and no interval, the first two
    // writes see 0 and 1 and are taken; the third sees 2 and is held until the time-out.
    const bool stopped = stopAfter_ && written_ + held_.size() >= *stopAfter_;
    // After a release has begun nothing would complete a newly held write, so it is refused here
    // and OnWrite finishes it directly.
    if (releasing_ || (!stopped && takeInterval_.count() == 0)) {
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    // The client has to outlive the signal handler that passed it in; Complete drops this
    // reference.
    g_object_ref(client);
    held_.push_back({client, report, now + (stopped ? kKernelWriteTimeout : takeInterval_), !stopped});
    // Started under mutex_, so two writes arriving together cannot both start a thread.
    if (!completer_.joinable()) {
        completer_ = std::thread([this] { CompleteHeldWrites(); });
    }
    heldChanged_.notify_all();
    return true;
}

// One write at a time reaches the node from each descriptor, so the held writes end in order.
void EmulatedHidraw::Node::CompleteHeldWrites() {
    std::unique_lock lock(mutex_);
    while (!releasing_) {
        // The wait has no condition of its own; going round the loop checks releasing_ and the
        // queue again after any wake-up, including a spurious one.
        if (held_.empty()) {
            heldChanged_.wait(lock);
            continue;
        }
        const auto due = held_.front().due;
        // True means release has begun, and the front write then stays for ReleaseWrites to end. A
        // newly held write also wakes this wait, but the condition is still false and it goes on
        // until the front one is due.
        if (heldChanged_.wait_until(lock, due, [&] { return releasing_; })) {
            break;
        }
        // Copied and removed under the lock, so this thread alone owns the write and ReleaseWrites
        // cannot complete it a second time. The lock must then be dropped, because Complete leads
        // to Written, which locks mutex_ itself.
        const HeldWrite write = held_.front();
        held_.pop_front();
        lock.unlock();
        Complete(write, false);
        lock.lock();
    }
}

// Call without mutex_ held. A release turns even a write that was only waiting for its interval
// into a time-out, and such a report is neither counted nor given to the handler.
void EmulatedHidraw::Node::Complete(const HeldWrite& write, bool releasing) {
    if (write.taken && !releasing) {
        Written(write.report);
        umockdev_ioctl_client_complete(write.client, static_cast<glong>(write.report.size()), 0);
    } else {
        umockdev_ioctl_client_complete(write.client, -1, ETIMEDOUT);
    }
    g_object_unref(write.client);
}

// The flag and the swap happen under one lock, so each held write ends up either with the
// completer or in the local list. A second call, such as the destructor's, finds no thread and an
// empty list.
void EmulatedHidraw::Node::ReleaseWrites() {
    std::deque<HeldWrite> held;
    {
        std::lock_guard lock(mutex_);
        releasing_ = true;
        held.swap(held_);
    }
    heldChanged_.notify_all();
    // The join must happen without mutex_, which the completer needs to leave its wait. For the
    // same reason a write handler must not call this: on the completer it would be joining its own
    // thread.
    if (completer_.joinable()) {
        completer_.join();
    }
    for (const HeldWrite& write : held) {
        Complete(write, true);
    }
}

void EmulatedHidraw::Node::OnWrite(WriteHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

// Keeps one ready byte in the pty while the queue is not empty. Three reports queued in a row
// write one byte, at the first; TakeInput raises it again after the first and second reads but not
// after the third.
void EmulatedHidraw::Node::QueueInput(const proto::Report& report) {
    std::lock_guard lock(mutex_);
    input_.push_back(report);
    if (input_.size() == 1) {
        RaiseReady();
    }
}

std::size_t EmulatedHidraw::Node::WrittenReports() {
    std::lock_guard lock(mutex_);
    return written_;
}

std::size_t EmulatedHidraw::Node::PendingInput() {
    std::lock_guard lock(mutex_);
    return input_.size();
}

bool EmulatedHidraw::Node::TakeInput(proto::Report& report) {
    std::lock_guard lock(mutex_);
    if (input_.empty()) {
        return false;
    }
    report = input_.front();
    input_.pop_front();
    char ready = 0;
    // The watch descriptor is non-blocking, so a missing byte shows up as a failed read here
    // instead of a hang with mutex_ held.
    if (::read(watch_, &ready, 1) != 1) {
        Fatal("the node's ready byte was missing");
    }
    if (!input_.empty()) {
        RaiseReady();
    }
    return true;
}

// The handler is copied and then called without the lock, so it may queue input on this same node
// or replace itself without a deadlock. It runs on umockdev's thread or, for a held write, on the
// completer.
void EmulatedHidraw::Node::Written(const proto::Report& report) {
    WriteHandler handler;
    {
        std::lock_guard lock(mutex_);
        ++written_;
        handler = handler_;
    }
    if (handler) {
        handler(report);
    }
}

void EmulatedHidraw::Node::RaiseReady() {
    const char ready = 'r';
    if (::write(master_, &ready, 1) != 1) {
        Fatal("cannot mark the node readable");
    }
    // The pty delivers the byte a little later; wait for it, so that a poll with no timeout
    // (draining stale input) already sees what is queued.
    pollfd waiting{watch_, POLLIN, 0};
    // A result of 0 (two seconds passed) or -1 (an error) both end the process; going on would
    // leave queued input that poll() does not show.
    if (::poll(&waiting, 1, 2000) != 1) {
        Fatal("the node did not become readable");
    }
}

EmulatedHidraw::EmulatedHidraw() : testbed_(umockdev_testbed_new()) {}

EmulatedHidraw::~EmulatedHidraw() {
    // A write still blocked ends first, while the node can still answer it.
    for (const auto& node : nodes_) {
        node->ReleaseWrites();
    }
    // The handlers point at the nodes: detach them first.
    for (const auto& node : nodes_) {
        umockdev_testbed_detach_ioctl(testbed_, node->Path().c_str(), nullptr);
    }
    // Safe to destroy the nodes only now that no handler can be called with a pointer to one. The
    // testbed goes last because it owns the ptys' master ends.
    nodes_.clear();
    for (UMockdevIoctlBase* handler : handlers_) {
        g_object_unref(handler);
    }
    g_object_unref(testbed_);
}

EmulatedHidraw::Node& EmulatedHidraw::AddDevice(std::uint16_t vendor, std::uint16_t product, const std::string& name) {
    const int index = static_cast<int>(nodes_.size());
    // The number after the dot grows with each HID device, so two devices with the same IDs get
    // different paths. IDs 0x1234 and 0x00AB on the first device give "0003:1234:00AB.0001".
    const std::string hidName = "0003:" + Hex(vendor, 4) + ":" + Hex(product, 4) + "." + Hex(++hidDevices_, 4);
    const std::string node = "hidraw" + std::to_string(index);
    const std::string parent = std::string("/devices/virtual/misc/uhid/") + hidName;
    // In umockdev's format P is the sysfs path, E a udev property, A an attribute, H a binary
    // attribute in hex, L a link and N the device node. A blank line ends a device, and the parent
    // comes before its child. The link leads from the hidraw node two levels up to the HID device,
    // where the descriptor is.
    const std::string record =
        "P: " + parent + "\nE: SUBSYSTEM=hid\nE: HID_ID=0003:" + Hex(vendor, 8) + ":" + Hex(product, 8) +
        "\nE: HID_NAME=" + name + "\nE: HID_UNIQ=\nH: report_descriptor=" + std::string(kReportDescriptorHex) +
        "\n\nP: " + parent + "/hidraw/" + node + "\nN: " + node + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" + node +
        "\nA: dev=243:" + std::to_string(index) + "\nL: device=../../\n";
    // Two hex digits make one byte, so the size is half the string's length.
    return AddNode(record, node, static_cast<int>(kReportDescriptorHex.size() / 2));
}

// Shaped as the kernel shows a full-speed USB keyboard on an xHCI root hub.
EmulatedHidraw::UsbKeyboard EmulatedHidraw::AddUsbKeyboard(std::uint16_t vendor, std::uint16_t product,
                                                           const std::string& name, const std::string& serial,
                                                           int onPort) {
    // An explicit port raises the highest used one, so automatic ports continue after it: asking
    // for 0, 5 and 0 gives 1, 5 and 6.
    usbPorts_ = std::max(usbPorts_, onPort);
    UsbKeyboard keyboard{vendor, product, name, "", onPort != 0 ? onPort : ++usbPorts_, serial};
    const std::string port = std::to_string(keyboard.port);
    keyboard.devicePath = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + port;
    const std::string ids = LowerHex(vendor, 4) + "/" + LowerHex(product, 4) + "/100";
    // An empty serial leaves the attribute line out altogether instead of writing an empty value.
    const std::string record =
        "P: " + keyboard.devicePath + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: PRODUCT=" + ids +
        "\nE: TYPE=0/0/0\nE: BUSNUM=001\nE: DEVNUM=" + LowerHex(keyboard.port + 1, 3) +
        "\nA: idVendor=" + LowerHex(vendor, 4) + "\nA: idProduct=" + LowerHex(product, 4) +
        "\nA: bcdDevice=0100\nA: bDeviceClass=00\nA: bNumConfigurations=1"
        "\nA: bConfigurationValue=1\nA: busnum=1\nA: devnum=" +
        std::to_string(keyboard.port + 1) + "\nA: speed=12\nA: manufacturer=Keyboard Kit" + "\nA: product=" + name +
        "\n" + (serial.empty() ? std::string() : "A: serial=" + serial + "\n");
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("umockdev refused the USB device: " + message);
    }
    return keyboard;
}

// Node numbers are shared with AddDevice and follow the order of adding, not the interface number.
// Interface 1 of the keyboard on port 2 lies at "1-2/1-2:1.1" below usb1.
EmulatedHidraw::Node& EmulatedHidraw::AddInterface(const UsbKeyboard& keyboard, int number, HidInterfaceKind kind,
                                                   bool readableDescriptor) {
    const int index = static_cast<int>(nodes_.size());
    const std::string node = "hidraw" + std::to_string(index);
    const std::string interface =
        keyboard.devicePath + "/1-" + std::to_string(keyboard.port) + ":1." + std::to_string(number);
    const std::string hid =
        interface + "/0003:" + Hex(keyboard.vendor, 4) + ":" + Hex(keyboard.product, 4) + "." + Hex(++hidDevices_, 4);
    const std::string_view descriptor = DescriptorHex(kind);
    std::string record =
        "P: " + interface +
        "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=usbhid\nE: INTERFACE=" + InterfaceTriple(kind) +
        "\nA: bInterfaceNumber=" + LowerHex(static_cast<unsigned>(number), 2) +
        "\nA: bAlternateSetting= 0\nA: bInterfaceClass=03\nA: bNumEndpoints=02\n\nP: " + hid +
        "\nE: SUBSYSTEM=hid\nE: DRIVER=hid-generic\nE: HID_ID=0003:" + Hex(keyboard.vendor, 8) + ":" +
        Hex(keyboard.product, 8) + "\nE: HID_NAME=Keyboard Kit " + keyboard.name + "\nE: HID_PHYS=usb-0000:00:14.0-" +
        std::to_string(keyboard.port) + "/input" + std::to_string(number) + "\nE: HID_UNIQ=" + keyboard.serial +
        "\nH: report_descriptor=" + std::string(descriptor) + "\n\nP: " + hid + "/hidraw/" + node + "\nN: " + node +
        "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" + node + "\nA: dev=243:" + std::to_string(index) + "\n";
    // Without the link only the sysfs route to the descriptor is cut; the node still answers the
    // size ioctl.
    if (readableDescriptor) {
        record += "L: device=../../\n";
    }
    return AddNode(record, node, static_cast<int>(descriptor.size() / 2));
}

// The steps depend on each other: the pty exists only once the record is loaded, and the Node
// needs the pty's descriptors before callbacks can point at it.
EmulatedHidraw::Node& EmulatedHidraw::AddNode(const std::string& record, const std::string& node, int descriptorSize) {
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("umockdev refused the device: " + message);
    }

    const std::string path = "/dev/" + node;
    const int master = umockdev_testbed_get_dev_fd(testbed_, path.c_str());
    if (master < 0) {
        throw std::runtime_error("umockdev gave " + path + " no pty");
    }
    // Raw, so that no byte is taken as a control character on the way.
    termios settings{};
    ::tcgetattr(master, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(master, TCSANOW, &settings);
    // Non-blocking for TakeInput's read, and O_NOCTTY so that the pty cannot become the test
    // process's controlling terminal.
    const int watch = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (watch < 0) {
        throw std::runtime_error("cannot open the pty behind " + path);
    }
    // Held through unique_ptr so that a Node keeps its address when the vector grows; the
    // callbacks and the returned reference rely on that.
    nodes_.push_back(std::make_unique<Node>(path, master, watch, descriptorSize));
    Node& added = *nodes_.back();

    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    handlers_.push_back(handler);
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(OnIoctl), &added);
    g_signal_connect(handler, "handle-read", G_CALLBACK(OnRead), &added);
    g_signal_connect(handler, "handle-write", G_CALLBACK(OnWrite), &added);
    // Attached after the signals are connected, so that the first request already finds its
    // callbacks.
    if (!umockdev_testbed_attach_ioctl(testbed_, path.c_str(), handler, &error)) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("umockdev cannot serve " + path + ": " + message);
    }
    return added;
}

std::string EmulatedHidraw::Root() const {
    return umockdev_testbed_get_root_dir(testbed_);
}

void EmulatedHidraw::OpenToOthers() {
    namespace fs = std::filesystem;
    // The testbed is made private (0700); its sysfs tree and the sockets through which the
    // preload library reaches the ioctl handlers must be open to the other user.
    std::error_code ignored;
    // Covers what exists at the time of the call, so add the devices first. Plain files and device
    // nodes keep their modes. The iterator does not visit the root folder itself, which gets its
    // own, narrower rights below: 0700 becomes 0755 there.
    for (const auto& entry : fs::recursive_directory_iterator(Root())) {
        if (entry.is_directory(ignored) || entry.is_socket(ignored)) {
            fs::permissions(entry.path(), fs::perms::others_all | fs::perms::group_all, fs::perm_options::add, ignored);
        }
    }
    fs::permissions(Root(),
                    fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
}

void EmulatedHidraw::SetNodeAccess(const Node& node, unsigned mode, unsigned owner) {
    // The testbed's node leads to the pty that stands for it: that is what open() reaches.
    const std::string path = Root() + node.Path();
    // The one number is used as both user and group. Giving the node to another user needs
    // privilege, and without it this throws.
    if (::chown(path.c_str(), owner, owner) != 0 || ::chmod(path.c_str(), mode) != 0) {
        throw std::runtime_error("cannot set the access of " + path);
    }
}

} // namespace kit::test
