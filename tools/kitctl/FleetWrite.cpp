#include "FleetWrite.h"

#include "ProgressBar.h"

#include "protocol/Protocol.h"

#include <thread>

namespace kit::ctl {

// One keyboard's write, then its read-back if asked, on a thread of its own.
class FleetWrite::Job {
public:
    Job(FleetWrite& owner, Keyboard keyboard) : owner_(owner), keyboard_(std::move(keyboard)) {
        outcome_.selector = keyboard_.selector;
    }

    void Run() {
        if (owner_.ifDifferent_) {
            bool holds = false;
            if (!HoldsImageAlready(holds)) {
                return;
            }
            if (holds) {
                outcome_.unchanged = true;
                return Finish(true, {});
            }
        }
        if (!TransferWrite(
                keyboard_, owner_.writeImage_, [this] { Named(); }, [this](int p) { Progressed(p, 0); })) {
            // A keyboard gone before its write started was not written at all: its own words.
            outcome_.gone = GoneBeforeTheTransfer(keyboard_);
            return Finish(false, (outcome_.gone ? "" : "write failed: ") + keyboard_.lastError);
        }
        Stored();
        if (!owner_.readBack_) {
            return Finish(true, {});
        }
        DeviceImage readImage;
        if (!TransferRead(keyboard_, owner_.profile_, readImage, {}, [this](int p) { Progressed(p, 1); })) {
            return Finish(false, "reading back failed: " + keyboard_.lastError);
        }
        if (readImage != owner_.expectedReadImage_) {
            return Finish(false, "the keyboard reports a successful write but holds different data");
        }
        Finish(true, {});
    }

    // Read under the owner's lock.
    int Percent() const { return percent_; }
    const KeyboardOutcome& Outcome() const { return outcome_; }

private:
    // Whether the keyboard holds the image: by its stored image's checksum, or by a read where it
    // cannot tell. False when asking failed (the job is then finished).
    bool HoldsImageAlready(bool& holds) {
        StoredImage stored;
        if (!TransferQuery(keyboard_, owner_.profile_, stored, [this] { Named(); })) {
            outcome_.gone = GoneBeforeTheTransfer(keyboard_);
            Finish(false, (outcome_.gone ? "" : "asking what the keyboard holds failed: ") + keyboard_.lastError);
            return false;
        }
        if (stored.answered) {
            holds = HoldsImage(stored, owner_.writeImage_);
            return true;
        }
        DeviceImage readImage;
        if (!TransferRead(keyboard_, owner_.profile_, readImage, {}, {})) {
            Finish(false, "reading what the keyboard holds failed: " + keyboard_.lastError);
            return false;
        }
        holds = readImage == owner_.expectedReadImage_;
        return true;
    }

    // A keyboard left to the library is known once the transfer has opened it. KeepUsedKeyboard
    // has run by now and may have written to stderr: under the owner's lock too.
    void Named() {
        std::lock_guard lock(owner_.mutex_);
        if (outcome_.selector.empty()) {
            outcome_.selector = keyboard_.selector;
            owner_.JobNamed(keyboard_.selector);
        }
    }

    void Stored() {
        std::lock_guard lock(owner_.mutex_);
        outcome_.stored = true;
    }

    // With a read-back the write is the first half of the work.
    void Progressed(int transferPercent, int half) {
        std::lock_guard lock(owner_.mutex_);
        percent_ = !owner_.readBack_ ? transferPercent : 50 * half + transferPercent / 2;
        owner_.JobProgressed();
    }

    void Finish(bool verified, std::string reason) {
        std::lock_guard lock(owner_.mutex_);
        outcome_.selector = keyboard_.selector;
        outcome_.verified = verified;
        outcome_.reason = std::move(reason);
        if (verified) {
            percent_ = 100; // a failed keyboard stays where it stopped: the bar never says done for it
        }
        owner_.JobProgressed();
    }

    FleetWrite& owner_;
    Keyboard keyboard_;
    KeyboardOutcome outcome_;
    int percent_ = 0;
};

FleetWrite::FleetWrite(const ModelProfile& profile, const DeviceImage& writeImage, bool readBack, bool ifDifferent)
    : profile_(profile), writeImage_(writeImage),
      expectedReadImage_(ReadImageFromWriteImage(writeImage, proto::kReadDataReport)), readBack_(readBack),
      ifDifferent_(ifDifferent) {}

FleetWrite::~FleetWrite() = default;

std::vector<KeyboardOutcome> FleetWrite::Run(std::vector<Keyboard> keyboards) {
    const std::string label = keyboards.size() == 1 ? "writing " + keyboards.front().selector
                                                    : "writing " + std::to_string(keyboards.size()) + " keyboards";
    bar_.reset(new ProgressBar(ProgressBar::Standard(label))); // not movable: built in place
    for (Keyboard& keyboard : keyboards) {
        jobs_.push_back(std::make_unique<Job>(*this, std::move(keyboard)));
    }
    {
        std::vector<std::jthread> threads;
        for (const auto& job : jobs_) {
            threads.emplace_back([&job] { job->Run(); });
        }
    } // joined here
    bar_->Finish();
    std::vector<KeyboardOutcome> outcomes;
    for (const auto& job : jobs_) {
        outcomes.push_back(job->Outcome());
    }
    return outcomes;
}

void FleetWrite::JobProgressed() {
    int total = 0;
    for (const auto& job : jobs_) {
        total += job->Percent();
    }
    // Whole-number average: jobs at 100, 50 and 30 show 60. A job has to exist for the division,
    // which holds because only jobs call this.
    bar_->Show(total / static_cast<int>(jobs_.size()));
}

void FleetWrite::JobNamed(const std::string& selector) {
    if (jobs_.size() == 1 && !selector.empty()) {
        bar_->SetLabel("writing " + selector);
    }
}

} // namespace kit::ctl
