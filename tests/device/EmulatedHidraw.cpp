#include "EmulatedHidraw.h"

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kit::test {
namespace {

// The keyboard's report descriptor (vendor page 0xFF00, reports 1 and 2 out, 3 and 4 in).
constexpr std::string_view kReportDescriptorHex = "0600FF0901A101150026FF007508953F"
                                                  "850109029102850209039102"
                                                  "850309048102850409058102C0";

// The fixture cannot go on when the pty misbehaves; this may run on umockdev's thread, where
// an exception could not reach the test.
[[noreturn]] void Fatal(const std::string& message) {
    std::fprintf(stderr, "emulated hidraw: %s\n", message.c_str());
    std::abort();
}

gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer) {
    if (umockdev_ioctl_client_get_request(client) != HIDIOCGRDESCSIZE) {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
    // hidapi asks for the descriptor size when it opens a node, to tell hidraw nodes from others.
    GError* error = nullptr;
    UMockdevIoctlData* size =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(int), &error);
    if (size == nullptr) {
        g_error_free(error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return TRUE;
    }
    int value = static_cast<int>(kReportDescriptorHex.size() / 2);
    umockdev_ioctl_data_update(size, 0, reinterpret_cast<guint8*>(&value), static_cast<gint>(sizeof value));
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}

gboolean OnRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    auto* node = static_cast<EmulatedHidraw::Node*>(data);
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    proto::Report report;
    if (!node->TakeInput(report)) {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return TRUE;
    }
    // hidraw hands over at most the caller's length of one report; the rest of it is lost.
    const auto length = std::min<std::size_t>(report.size(), static_cast<std::size_t>(buffer->data_len));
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
    node->Written(report);
    umockdev_ioctl_client_complete(client, buffer->data_len, 0);
    return TRUE;
}

} // namespace

EmulatedHidraw::Node::~Node() {
    ::close(watch_); // the master end belongs to the testbed
}

void EmulatedHidraw::Node::OnWrite(WriteHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void EmulatedHidraw::Node::QueueInput(const proto::Report& report) {
    std::lock_guard lock(mutex_);
    input_.push_back(report);
    if (input_.size() == 1) {
        RaiseReady();
    }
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
    if (::read(watch_, &ready, 1) != 1) {
        Fatal("the node's ready byte was missing");
    }
    if (!input_.empty()) {
        RaiseReady();
    }
    return true;
}

void EmulatedHidraw::Node::Written(const proto::Report& report) {
    WriteHandler handler;
    {
        std::lock_guard lock(mutex_);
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
    if (::poll(&waiting, 1, 2000) != 1) {
        Fatal("the node did not become readable");
    }
}

EmulatedHidraw::EmulatedHidraw() : testbed_(umockdev_testbed_new()) {}

EmulatedHidraw::~EmulatedHidraw() {
    // The handlers point at the nodes: detach them first.
    for (const auto& node : nodes_) {
        umockdev_testbed_detach_ioctl(testbed_, node->Path().c_str(), nullptr);
    }
    nodes_.clear();
    for (UMockdevIoctlBase* handler : handlers_) {
        g_object_unref(handler);
    }
    g_object_unref(testbed_);
}

EmulatedHidraw::Node& EmulatedHidraw::AddDevice(std::uint16_t vendor, std::uint16_t product, const std::string& name) {
    const int index = static_cast<int>(nodes_.size());
    char hidName[64];
    std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", vendor, product, index + 1);
    char hidId[64];
    std::snprintf(hidId, sizeof hidId, "0003:%08X:%08X", vendor, product);
    const std::string node = "hidraw" + std::to_string(index);
    const std::string parent = std::string("/devices/virtual/misc/uhid/") + hidName;
    const std::string record = "P: " + parent + "\nE: SUBSYSTEM=hid\nE: HID_ID=" + hidId + "\nE: HID_NAME=" + name +
                               "\nE: HID_UNIQ=\nH: report_descriptor=" + std::string(kReportDescriptorHex) +
                               "\n\nP: " + parent + "/hidraw/" + node + "\nN: " + node +
                               "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" + node +
                               "\nA: dev=243:" + std::to_string(index) + "\nL: device=../../\n";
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
    const int watch = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (watch < 0) {
        throw std::runtime_error("cannot open the pty behind " + path);
    }
    nodes_.push_back(std::make_unique<Node>(path, master, watch));
    Node& added = *nodes_.back();

    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    handlers_.push_back(handler);
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(OnIoctl), &added);
    g_signal_connect(handler, "handle-read", G_CALLBACK(OnRead), &added);
    g_signal_connect(handler, "handle-write", G_CALLBACK(OnWrite), &added);
    if (!umockdev_testbed_attach_ioctl(testbed_, path.c_str(), handler, &error)) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("umockdev cannot serve " + path + ": " + message);
    }
    return added;
}

} // namespace kit::test
