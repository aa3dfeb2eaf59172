#pragma once
// The device library as the windows use it. Every call returns at once; outcomes arrive as
// messages posted to the window given (see DeviceMessages.h), from the library's own worker
// thread.
#include "model/ModelProfile.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class DeviceTransport;
struct DeviceInfo;

class CTallowInterface {
public:
    struct Options {
        // A transfer during which nothing moves for this long ends with its failure result.
        std::chrono::milliseconds stallTimeout{3000};
        // How often the worker looks for keyboards coming and going.
        std::chrono::milliseconds pollInterval{500};
        // The packet count the keyboard must hold; 0 accepts what the caller passes.
        int packetCount = 0;
    };

    CTallowInterface(); // keyboards of every model
    explicit CTallowInterface(kit::Model model);
    CTallowInterface(std::unique_ptr<kit::DeviceTransport> transport, Options options);
    ~CTallowInterface(); // stops the worker: nothing is posted after it returns
    CTallowInterface(const CTallowInterface&) = delete;
    CTallowInterface& operator=(const CTallowInterface&) = delete;

    // Starts watching for the keyboard; posts UM_USB_ONLINE / UM_USB_OFFLINE to window.
    bool Open(QObject* window);
    // Fills buffer (packetCount x 64 bytes, read layout) and posts result 1 or 2.
    bool Read(QObject* window, unsigned char* buffer, int packetCount);
    // The caller no longer keeps buffer (its command ended before the result it relied on): a
    // read still queued or running for it fills nothing there, and still posts its result. Once
    // this returns, the library does not touch buffer again.
    void ForgetBuffer(const unsigned char* buffer);
    // Sends the write image in buffer and posts result 3 or 4. The image is copied before
    // Write returns: the buffer is not used afterwards.
    bool Write(QObject* window, unsigned char* buffer, int packetCount);

    // The keyboards attached now; without a selection the library uses the first.
    std::vector<kit::DeviceInfo> Devices() const;
    // Uses the keyboard with this selector (from Devices()); an empty one means the first.
    void SelectDevice(const std::string& selector);
    // Why the last transfer failed; set before its failure result is posted.
    std::string LastError() const;
    // The keyboard the last transfer was run on (its selector): without a selection the first
    // attached that could be opened. Set before the transfer's first progress message; empty when
    // no keyboard could be opened.
    std::string LastDevice() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kit
