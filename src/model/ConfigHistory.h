#pragma once
// The history of the configuration: every change the user makes is one step that can be undone
// and redone. A step keeps only the words of the configuration that the change touched (a full
// configuration is over 100 kB, most changes touch a few words), holding the words of the other
// side: before the change while it waits to be undone, after it while it waits to be redone.
// Undo and redo swap those words with the configuration's, so that both give back exactly the
// bytes that were there, unused slots included.
#include "model/KeyConfig.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// What the user did; the window names the step from it in its own language.
enum class StepKind {
    KeySequence,     // the key set board's Confirm for a key
    ClearLayer,      // the key context menu
    ClearKey,        //
    LayerKey,        //
    CardSequence,    // the key set board's Confirm for a card side
    CardSetting,     // the card setting dialog's Confirm
    KeyProperty,     // the key property dialog's Confirm
    NewConfig,       // the file commands
    OpenConfig,      //
    ClearAllSetting, //
    ReadKeyboard,    // the transfer
};

struct StepLabel {
    static StepLabel Of(StepKind kind, int key = -1, int layer = -1) {
        StepLabel label;
        label.kind = kind;
        label.key = key;
        label.layer = layer;
        return label;
    }
    static StepLabel CardSide(int track, int side) {
        StepLabel label = Of(StepKind::CardSequence);
        label.track = track;
        label.side = side;
        return label;
    }
    static StepLabel Open(std::string fileName) {
        StepLabel label = Of(StepKind::OpenConfig);
        label.fileName = std::move(fileName);
        return label;
    }

    StepKind kind = StepKind::KeySequence;
    int key = -1;         // key record, for the key steps
    int layer = -1;       // layer index (KeySequence, ClearLayer), or the layer key's n (LayerKey)
    int track = -1;       // CardSequence: the track and side (0 prefix, 1 suffix)
    int side = -1;        //
    std::string fileName; // OpenConfig: the file's name without folder
};

class ConfigHistory {
public:
    static constexpr std::size_t kDefaultLimit = 200;

    explicit ConfigHistory(std::size_t limit = kDefaultLimit);

    // Notes the configuration before a change; Commit then makes the change one step.
    void Begin(const KeyConfig& before);
    // The difference between what Begin noted and `after` becomes the newest step, and the
    // steps that could be redone are gone. A change that changed nothing makes no step and
    // keeps them. Returns whether a step was made. Without a Begin, nothing happens.
    bool Commit(const KeyConfig& after, StepLabel label);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The step the next Undo or Redo takes back or makes again; nullptr when there is none.
    const StepLabel* UndoLabel() const { return undo_.empty() ? nullptr : &undo_.back().label; }
    const StepLabel* RedoLabel() const { return redo_.empty() ? nullptr : &redo_.back().label; }

    // Take back the newest step, or make the last one taken back again. Each returns the key
    // records whose bytes changed, in increasing order (empty when there was no step).
    std::vector<int> Undo(KeyConfig& config);
    std::vector<int> Redo(KeyConfig& config);

    void Clear();
    std::size_t UndoCount() const { return undo_.size(); }
    std::size_t RedoCount() const { return redo_.size(); }
    // Heap bytes the steps and the noted configuration hold (what the history costs).
    std::size_t HeapBytes() const;

private:
    struct Step {
        StepLabel label;
        std::vector<std::uint32_t> runs; // pairs: first word, number of words
        std::vector<std::int32_t> words; // the other side's words of every run, in order
        std::vector<int> keys;           // the key records the runs touch
    };

    static std::vector<int> Swap(Step& step, KeyConfig& config);

    std::size_t limit_;
    std::vector<std::int32_t> before_; // empty: no change begun
    std::deque<Step> undo_;
    std::deque<Step> redo_;
};

} // namespace kit
