#pragma once
// The card setting dialog: for each of the card reader's three tracks, whether it is output,
// the prefix and suffix typed around its data and whether an Enter follows. It edits a
// working copy taken when it opens and writes it on Confirm. The prefix and suffix are
// edited on the key set board (double click on their box), which writes them into the
// configuration itself: Cancel afterwards drops only the check boxes' changes.
#include "model/KeyConfig.h"
#include "ui/platform/DialogWindow.h"

#include <array>

namespace kit {

class CEditCtrl;
class CPictureCtrl;
class CTallowKitApp;

class CCardSetDlg : public DialogWindow {
    Q_OBJECT
public:
    static constexpr int kSequenceBoxCount = 6; // box i: prefix of track i (i < 3), suffix of track i - 3

    explicit CCardSetDlg(CTallowKitApp& app, QWidget* parent = nullptr);

    CEditCtrl* SequenceBox(int box) const { return sequenceBoxes_[static_cast<std::size_t>(box)]; }

private:
    // At most this many values of a side are kept: the key set board admits no more.
    struct SideCopy {
        std::int32_t count = 0;
        std::array<KeyValue, kCardSideValues> values{};
    };
    struct TrackCopy {
        std::int32_t enabled = 0;
        std::int32_t enterKey = 0;
        std::array<SideCopy, 2> sides{}; // 0 prefix, 1 suffix
    };

    void OnInitDialog();
    void NameControls();
    void InstallHandlers();
    void EnableTrackControls(int track, bool enabled);
    void OnTrackClicked(int track);
    void OnEnterClicked(int track);
    void OnEditDoubleClick(std::intptr_t controlId);
    void OnConfirm();
    // Side box / 3 of track box % 3 between the configuration and the working copy.
    void LoadSide(int box);
    void StoreSide(int box) const;
    void ShowSequence(int box);
    SideCopy& Side(int box) {
        return tracks_[static_cast<std::size_t>(box % 3)].sides[static_cast<std::size_t>(box / 3)];
    }
    const SideCopy& Side(int box) const {
        return tracks_[static_cast<std::size_t>(box % 3)].sides[static_cast<std::size_t>(box / 3)];
    }

    CTallowKitApp& app_;
    CPictureCtrl* picture_ = nullptr;
    std::array<CEditCtrl*, kSequenceBoxCount> sequenceBoxes_{};
    std::array<TrackCopy, kCardTrackCount> tracks_{};
};

} // namespace kit
