#include "FleetWrite.h"

#include "ProgressBar.h"
#include "TransferListener.h"

#include "device/DeviceMessages.h"
#include "device/Protocol.h"

namespace kit::ctl {

// One keyboard's write, then its read-back if asked; driven by the library's messages.
class FleetWrite::Job : public TransferListener {
public:
    Job(FleetWrite& owner, Keyboard keyboard) : owner_(owner), keyboard_(std::move(keyboard)) {
        outcome_.selector = keyboard_.selector;
    }

    void Start() {
        DeviceImage image = owner_.writeImage_; // the library copies it; Write takes a mutable buffer
        keyboard_.link->Write(this, image.data(), owner_.profile_.packetCount);
    }

    int Percent() const { return percent_; }
    const KeyboardOutcome& Outcome() const { return outcome_; }

protected:
    void OnTransferProgress(int transferPercent) override {
        Named();
        // With a read-back the write is the first half of the work.
        percent_ = !owner_.readBack_ ? transferPercent : reading_ ? 50 + transferPercent / 2 : transferPercent / 2;
        owner_.JobProgressed();
    }

    void OnTransferResult(int result) override {
        Named();
        if (!reading_) {
            if (result != kWriteSucceeded) {
                // A keyboard gone before its write started was not written at all: its own words.
                outcome_.gone = GoneBeforeTheTransfer(keyboard_);
                return Finish(false, (outcome_.gone ? "" : "write failed: ") + keyboard_.link->LastError());
            }
            if (!owner_.readBack_) {
                return Finish(true, {});
            }
            reading_ = true;
            readImage_.assign(DeviceImageBytes(owner_.profile_), 0);
            keyboard_.link->Read(this, readImage_.data(), owner_.profile_.packetCount);
            return;
        }
        if (result != kReadSucceeded) {
            return Finish(false, "reading back failed: " + keyboard_.link->LastError());
        }
        if (readImage_ != owner_.expectedReadImage_) {
            return Finish(false, "the keyboard reports a successful write but holds different data");
        }
        Finish(true, {});
    }

private:
    // A keyboard left to the library is known once the transfer has opened it.
    void Named() {
        if (outcome_.selector.empty()) {
            KeepUsedKeyboard(keyboard_);
            outcome_.selector = keyboard_.selector;
            owner_.JobNamed(keyboard_.selector);
        }
    }

    void Finish(bool verified, std::string reason) {
        outcome_.verified = verified;
        outcome_.reason = std::move(reason);
        if (verified) {
            percent_ = 100; // a failed keyboard stays where it stopped: the bar never says done for it
        }
        owner_.JobFinished();
    }

    FleetWrite& owner_;
    Keyboard keyboard_;
    KeyboardOutcome outcome_;
    DeviceImage readImage_;
    bool reading_ = false;
    int percent_ = 0;
};

FleetWrite::FleetWrite(const ModelProfile& profile, const DeviceImage& writeImage, bool readBack)
    : profile_(profile), writeImage_(writeImage),
      expectedReadImage_(ReadImageFromWriteImage(writeImage, proto::kReadDataReport)), readBack_(readBack) {}

FleetWrite::~FleetWrite() = default;

std::vector<KeyboardOutcome> FleetWrite::Run(std::vector<Keyboard> keyboards) {
    const std::string label = keyboards.size() == 1 ? "writing " + keyboards.front().selector
                                                    : "writing " + std::to_string(keyboards.size()) + " keyboards";
    bar_.reset(new ProgressBar(ProgressBar::Standard(label))); // not movable: built in place
    for (Keyboard& keyboard : keyboards) {
        jobs_.push_back(std::make_unique<Job>(*this, std::move(keyboard)));
    }
    for (const auto& job : jobs_) {
        job->Start();
    }
    if (!jobs_.empty()) {
        loop_.exec();
    }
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
    bar_->Show(total / static_cast<int>(jobs_.size()));
}

void FleetWrite::JobNamed(const std::string& selector) {
    if (jobs_.size() == 1 && !selector.empty()) {
        bar_->SetLabel("writing " + selector);
    }
}

void FleetWrite::JobFinished() {
    JobProgressed();
    if (++finished_ == jobs_.size()) {
        loop_.quit();
    }
}

} // namespace kit::ctl
