// Full write and full read of every model against kitemu with its default pacing (one report
// per millisecond each way, as USB full speed allows), as a ratio of the wire limit
// (packetCount reports x 1 ms); then every fault kind, checked to never give a success or a
// changed keyboard. Usage: device_bench [runs per model, default 5]. Exit 1 if a goal is missed.
#include "support/FileBytes.h"
#include "support/Kitemu.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include "device/KeyboardLink.h"
#include "file/DeviceImage.h"
#include "protocol/EmulatorFolder.h"
#include "protocol/Protocol.h"
#include "ui/device/CTallowInterface.h"
#include "ui/device/DeviceMessages.h"
#include "ui/platform/WindowMessage.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
// Highest ratio of a median transfer time to the wire limit that still passes, applied to writes
// and reads alike: a model with a wire limit of 0.500 s may take 0.550 s.
constexpr double kGoal = 1.10;

// Waits for the transfer's result; 0 when none came (the library's own time-out is shorter).
int AwaitResult(kit::test::MessageRecorder& window) {
    return window.WaitForResult(std::chrono::minutes(1)).value_or(0);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each run writes a pattern, reads it back into a fresh buffer and times both from the library
// call to the result message, so the figures include the library's own work around the reports.
// Needs runs of at least 1, because the medians and the front and back of the lists are taken
// without a check for empty. A failed transfer fails the model however fast it was.
bool MeasureModel(kit::Model model, int runs, const std::string& folder) {
    const auto& profile = kit::ProfileFor(model);
    const std::string name = kit::EmulatorModelName(model);
    const std::string state = folder + "/" + name + ".bin";
    kit::test::Kitemu keyboard(name, state, {}, /*pacing=*/true);
    kit::CTallowInterface library(model);
    kit::DeviceImage image(kit::DeviceImageBytes(profile));
    const double wire = profile.packetCount * 0.001;
    std::vector<double> writes, reads;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < image.size(); ++i) {
            // The cast keeps the low 8 bits: run 0 gives 0, 31, 62 and so on, with byte 9 wrapping
            // from 279 to 23. The next run raises every byte by one, so data left over from the
            // run before cannot pass the comparison below.
            image[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(run));
        }
        // The write and the read each get their own recorder, so the wait for the read cannot be
        // met by the write's message.
        kit::test::MessageRecorder writeWindow;
        auto start = Clock::now();
        library.Write(&writeWindow, image.data(), profile.packetCount);
        const int written = AwaitResult(writeWindow);
        const double write = Seconds(Clock::now() - start);
        kit::DeviceImage back(image.size());
        kit::test::MessageRecorder readWindow;
        start = Clock::now();
        library.Read(&readWindow, back.data(), profile.packetCount);
        const int readResult = AwaitResult(readWindow);
        const double readTime = Seconds(Clock::now() - start);
        // What comes back is compared with the image converted to its read form, not with the
        // written bytes themselves. Once ok is false it stays false, while later runs are still
        // timed.
        ok = ok && written == kit::kWriteSucceeded && readResult == kit::kReadSucceeded &&
             back == kit::ReadImageFromWriteImage(image, kit::proto::kReadDataReport);
        writes.push_back(write);
        reads.push_back(readTime);
    }
    keyboard.Stop();
    std::sort(writes.begin(), writes.end());
    std::sort(reads.begin(), reads.end());
    // The median is judged: on a shared machine the slowest run measures the other load.
    const double write = writes[writes.size() / 2];
    // Index size / 2 of the sorted times: the third of 5 runs, and for 4 runs also the third, the
    // slower of the two in the middle.
    const double read = reads[reads.size() / 2];
    std::printf("%-8s wire %.3f s | write median %.3f s = %.3fx (min %.3f, max %.3f) | read median %.3f s = %.3fx "
                "(min %.3f, max %.3f) %s\n",
                std::string(profile.modelName).c_str(), wire, write, write / wire, writes.front(), writes.back(), read,
                read / wire, reads.front(), reads.back(), ok ? "" : "TRANSFER FAILED");
    return ok && write / wire <= kGoal && read / wire <= kGoal;
}

// Every case starts from a keyboard with nothing stored, one fault and a buffer filled with 0x33.
// It passes only if the library reports the failure of that direction, the keyboard has stored no
// image and, for a read, the buffer still holds its fill.
bool CheckFaults(const std::string& folder) {
    const auto model = kit::Model::Quill;
    const auto& profile = kit::ProfileFor(model);
    const std::string state = folder + "/faults.bin";
    // Fault positions count the reports of one direction, and a write's number comes from its own
    // function, so each direction needs its own count for the last position to fall on its last
    // report.
    const std::size_t writeReports = kit::proto::WriteDataReports(profile.packetCount);
    const std::size_t readReports = static_cast<std::size_t>(profile.packetCount);
    struct Case {
        std::string fault;
        bool write;
    };
    std::vector<Case> cases{{"refuse-commit", true}, {"fail-read", false}};
    for (const char* kind : {"unplug", "corrupt", "drop", "stall"}) {
        for (bool write : {true, false}) {
            const std::size_t count = write ? writeReports : readReports;
            // First, middle and last report: a count of 10 gives @0, @5 and @9. With 4 kinds, 2
            // directions and 3 positions this adds 24 cases to the 2 above.
            for (std::size_t at : {std::size_t{0}, count / 2, count - 1}) {
                cases.push_back({std::string(kind) + "@" + std::to_string(at), write});
            }
        }
    }
    int bad = 0;
    for (const auto& c : cases) {
        // The check below takes any stored image as a change, so one left by an earlier case would
        // be blamed on this one.
        std::filesystem::remove(state);
        kit::test::Kitemu keyboard("quill", state, {"--fault", c.fault});
        kit::CTallowInterface::Options options;
        // Far below the minute AwaitResult allows, so a stalled transfer ends with the library's
        // own report instead of the wait running out.
        options.stallTimeout = 1s;
        options.packetCount = profile.packetCount;
        kit::CTallowInterface library(kit::DefaultTransport(model), options);
        kit::DeviceImage image(kit::DeviceImageBytes(profile), 0x33);
        kit::test::MessageRecorder window;
        if (c.write) {
            library.Write(&window, image.data(), profile.packetCount);
        } else {
            library.Read(&window, image.data(), profile.packetCount);
        }
        const int result = AwaitResult(window);
        keyboard.Stop();
        const bool failed = result == (c.write ? kit::kWriteFailed : kit::kReadFailed);
        // The buffer is compared for reads only, since for a write it is merely the source.
        const bool unchanged =
            kit::test::ReadStoredImage(state).empty() && (c.write || image == kit::DeviceImage(image.size(), 0x33));
        if (!failed || !unchanged) {
            std::printf("fault %s (%s): %s\n", c.fault.c_str(), c.write ? "write" : "read",
                        !failed ? "reported as success" : "keyboard or buffer changed");
            ++bad;
        }
    }
    std::printf("faults: %zu cases, %d gave a success or a change\n", cases.size(), bad);
    return bad == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 in atoi and then 1 here, which keeps MeasureModel's
    // lists from being empty.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const kit::test::PrivateRuntime runtimeFolder;
    const std::string runtime = runtimeFolder.Path().string();
    bool ok = true;
    for (kit::Model model : kit::kAllModels) {
        // The call stands left of && so that the remaining models are still measured after one has
        // missed the goal.
        ok = MeasureModel(model, runs, runtime) && ok;
    }
    ok = CheckFaults(runtime) && ok;
    std::printf("goal (write and read <= %.2fx the wire limit, no fault ever a success): %s\n", kGoal,
                ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
