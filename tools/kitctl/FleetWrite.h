#pragma once
// Writes one image into several keyboards at once: one thread per keyboard, each with its own
// wire, all started together and joined. Each ends verified or with the reason it failed.
#include "KeyboardAccess.h"

#include "file/DeviceImage.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit::ctl {

struct KeyboardOutcome {
    std::string selector; // empty when none was named and none could be opened
    bool verified = false;
    std::string reason;     // why it failed
    bool gone = false;      // it failed because the keyboard was gone before its write started
    bool unchanged = false; // verified without a write: it held the image already (--if-different)
    // The keyboard stored the image and the checksum of what it stored matched: it holds the
    // configuration even when the read-back that followed failed.
    bool stored = false;
};

class FleetWrite {
public:
    // readBack: after the write, read the whole image back and compare it (beyond the write's
    // own check of the stored image's checksum). ifDifferent: first ask each keyboard what it
    // holds, and write only those that do not hold the image.
    FleetWrite(const ModelProfile& profile, const DeviceImage& writeImage, bool readBack, bool ifDifferent = false);
    ~FleetWrite();
    FleetWrite(const FleetWrite&) = delete;
    FleetWrite& operator=(const FleetWrite&) = delete;

    // Runs every keyboard to its end; outcomes in the order of the keyboards given.
    std::vector<KeyboardOutcome> Run(std::vector<Keyboard> keyboards);

private:
    class Job;
    // Called from the keyboards' threads.
    void JobProgressed();
    void JobNamed(const std::string& selector);

    const ModelProfile& profile_;
    DeviceImage writeImage_;
    DeviceImage expectedReadImage_;
    bool readBack_;
    bool ifDifferent_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::unique_ptr<class ProgressBar> bar_;
    std::mutex mutex_; // the bar, stderr and every job's percentage
};

} // namespace kit::ctl
