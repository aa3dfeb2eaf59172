#pragma once
// The device library: keyboards of one model (or of every model) on USB and on kitemu's sockets,
// listed, opened and written or read whole, on the caller's own thread. It needs no toolkit and
// runs no event loop; the one thread it starts is an opened USB link's report writer, since a
// hidraw write blocks until the keyboard takes the report. A toolkit's adapter (the windows'
// CTallowInterface) runs it on a thread of its choosing.
//
// Contracts, for every call below:
// - Threads: one KeyboardLink may be used from several threads at once; each transfer uses its
//   own connection to its keyboard, and two transfers on the same keyboard at once are the
//   keyboard's business (it may refuse the second as busy).
// - Blocking: Devices() looks at the system's device nodes and runtime folder and returns at
//   once; Write() and Read() block until the transfer has ended: succeeded, failed, or cancelled
//   (polled at least every 100 ms). A keyboard that stops answering ends the transfer after the
//   stall time-out; one that trickles just fast enough ends by the whole transfer's deadline
//   (ImageTransfer::Deadline).
// - Failures are results, never exceptions (but std::bad_alloc): Write() and Read() return
//   ok == false with a message for people that says which step failed and why (no keyboard, no
//   permission, busy, time-out, gone, refused by the keyboard with its status).
#include "device/DeviceTransport.h"
#include "device/ImageTransfer.h"
#include "model/ModelProfile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kit {

// What a transfer reports on the way, called on the thread that runs it.
struct TransferCallbacks {
    // Once, with the selector of the keyboard opened, before any progress; not called when
    // nothing could be opened.
    std::function<void(const std::string& selector)> opened;
    // 0..100; 100 only once the transfer succeeded.
    std::function<void(int percent)> progress;
    // Polled at least every 100 ms; true ends the transfer with cancelled set.
    std::function<bool()> cancelled;
};

struct TransferReport {
    bool ok = false;
    bool cancelled = false;
    std::string message; // why it failed
    std::string device;  // the keyboard it ran on; empty when none could be opened
};

// USB keyboards, then emulated ones, of one model (or of every model when none is given): the
// transport KeyboardLink(model) and the windows' CTallowInterface(model) use.
std::unique_ptr<DeviceTransport> DefaultTransport(std::optional<Model> model);

// The keyboard to use among those attached: the one this selector names (SelectorNames), or with
// an empty one the first this user may open, else the first. Nothing when there is no such
// keyboard, or when the selector names several.
std::optional<DeviceInfo> ChooseDevice(const std::vector<DeviceInfo>& attached, const std::string& selector);

// Opens the keyboard ChooseDevice picks now. With an empty selector a keyboard that vanished as
// it was opened (a stale emulator socket, removed on the way) gives way to the next one listed;
// one named is never replaced by another. Returns null and says why in error when none could be
// opened; opened is the selector of the one that was.
std::unique_ptr<DeviceLink> OpenChosen(DeviceTransport& transport, const std::string& selector, std::string& opened,
                                       std::string& error);

class KeyboardLink {
public:
    struct Options {
        // A transfer during which nothing moves for this long fails.
        std::chrono::milliseconds stallTimeout{3000};
        // The packet count the keyboard must hold; 0 accepts what the caller passes.
        int packetCount = 0;
    };

    // USB keyboards, then emulated ones, of model (of every model when none is given), with that
    // model's packet count.
    explicit KeyboardLink(std::optional<Model> model);
    KeyboardLink(std::unique_ptr<DeviceTransport> transport, Options options);

    // The keyboards attached now, in a stable order (the first is the default choice).
    std::vector<DeviceInfo> Devices() const;

    // Writes image (packetCount x 64 bytes, write layout) into the keyboard chosen by selector
    // (ChooseDevice), has the keyboard check and store it and checks what it stored. Fails at once,
    // touching no keyboard, for an image that is not a whole number of packets or whose count this
    // model does not hold.
    TransferReport Write(const std::string& selector, std::span<const std::uint8_t> image,
                         const TransferCallbacks& callbacks = {}) const;
    // Reads the keyboard's image: image becomes packetCount x 64 bytes in read layout (each slot the
    // report ID, then packet bytes 0..62) only when the whole image arrived and checked out; it is
    // left as it was otherwise. Fails at once for a count this model does not hold.
    TransferReport Read(const std::string& selector, int packetCount, std::vector<std::uint8_t>& image,
                        const TransferCallbacks& callbacks = {}) const;

    // Asks the keyboard chosen by selector for the checksum and size of the image its store holds
    // now: two reports, where a read is a whole image. ok with stored.answered false when the
    // keyboard does not know the question (read it instead). Fails at once for a count this
    // model does not hold.
    TransferReport Query(const std::string& selector, int packetCount, StoredImage& stored,
                         const TransferCallbacks& callbacks = {}) const;

    // Why a transfer of packetCount packets is refused before it starts; empty when it may run.
    std::string Refusal(int packetCount) const;

private:
    template <typename Run>
    TransferReport Transfer(const std::string& selector, const TransferCallbacks& callbacks, Run&& run) const;

    std::shared_ptr<DeviceTransport> transport_;
    Options options_;
};

} // namespace kit
