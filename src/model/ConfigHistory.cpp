/*
 * Records edits to a configuration as word differences and plays them back and forth. Begin copies
 * the whole configuration into before_; Commit compares it with the changed one, stores the old
 * words of each differing run as a step on undo_, and empties before_. Undo and Redo move a step
 * between the two stacks, and on the way Swap exchanges its words with the configuration's. A step
 * therefore fits only the state it was made from, so changes made outside a Begin and Commit pair
 * would mix with restored words.
 */
#include "model/ConfigHistory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace kit {
namespace {

// The configuration is 32-bit words without padding, so that equal words mean an equal
// configuration and a word copied back restores the value it held.
static_assert(std::is_trivially_copyable_v<KeyConfig>);
static_assert(std::has_unique_object_representations_v<KeyConfig>);
constexpr std::size_t kWordSize = sizeof(std::int32_t);
static_assert(sizeof(KeyConfig) % kWordSize == 0);
constexpr std::size_t kWordCount = sizeof(KeyConfig) / kWordSize;

// Runs of changed words closer than this are kept as one: a run's two numbers cost as much as
// two unchanged words carried along.
constexpr std::size_t kJoinGap = 2;

std::int32_t WordAt(const KeyConfig& config, std::size_t index) {
    std::int32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&config) + index * kWordSize, kWordSize);
    return word;
}

void SetWordAt(KeyConfig& config, std::size_t index, std::int32_t word) {
    std::memcpy(reinterpret_cast<unsigned char*>(&config) + index * kWordSize, &word, kWordSize);
}

// The key records that words first .. first + count - 1 lie in, added to `keys` (sorted, unique).
void AddKeys(std::vector<int>& keys, std::size_t first, std::size_t count) {
    constexpr std::size_t kKeysBegin = offsetof(KeyConfig, keys);
    constexpr std::size_t kKeysEnd = kKeysBegin + sizeof(KeyConfig::keys);
    const std::size_t begin = std::max(first * kWordSize, kKeysBegin);
    const std::size_t end = std::min((first + count) * kWordSize, kKeysEnd);
    // A run may start in the middle of a record, so stepping a record's size from there can jump
    // over the start of the last one. The push after the loop adds it: with records of 1324 bytes,
    // a run over bytes 1320 to 1327 gives 0 here and 1 there. Runs outside the key array leave
    // begin >= end and add nothing.
    for (std::size_t byte = begin; byte < end; byte += sizeof(KeyRecord)) {
        keys.push_back(static_cast<int>((byte - kKeysBegin) / sizeof(KeyRecord)));
    }
    if (begin < end) {
        keys.push_back(static_cast<int>((end - 1 - kKeysBegin) / sizeof(KeyRecord)));
    }
}

} // namespace

// A limit of 0 becomes 1; otherwise Commit would drop the step it had just pushed and still return
// true.
ConfigHistory::ConfigHistory(std::size_t limit) : limit_(std::max<std::size_t>(limit, 1)) {}

void ConfigHistory::Begin(const KeyConfig& before) {
    before_.resize(kWordCount);
    std::memcpy(before_.data(), &before, sizeof(KeyConfig));
}

bool ConfigHistory::Commit(const KeyConfig& after, StepLabel label) {
    if (before_.empty()) {
        return false;
    }
    Step step;
    step.label = std::move(label);
    std::size_t index = 0;
    while (index < kWordCount) {
        if (WordAt(after, index) == before_[index]) {
            ++index;
            continue;
        }
        // A run: changed words, with gaps of at most kJoinGap unchanged ones inside.
        const std::size_t first = index;
        std::size_t last = index;
        // The window moves on with last. With words 10 and 13 changed, the gap of two is bridged
        // and the run is 10, length 4; with 10 and 14 changed, two runs result.
        for (std::size_t next = index + 1; next < kWordCount && next <= last + kJoinGap + 1; ++next) {
            if (WordAt(after, next) != before_[next]) {
                last = next;
            }
        }
        step.runs.push_back(static_cast<std::uint32_t>(first));
        step.runs.push_back(static_cast<std::uint32_t>(last - first + 1));
        step.words.insert(step.words.end(), before_.begin() + static_cast<std::ptrdiff_t>(first),
                          before_.begin() + static_cast<std::ptrdiff_t>(last + 1));
        AddKeys(step.keys, first, last - first + 1);
        index = last + 1;
    }
    // Swapping with an empty vector releases the memory, which clear() would keep. It also marks
    // the change as finished, so a second Commit without a Begin returns false.
    std::vector<std::int32_t>().swap(before_);
    if (step.runs.empty()) {
        return false;
    }
    // Neighbouring runs can lie in one record and name it twice. Runs are found in increasing word
    // order, so equal numbers are adjacent and unique needs no sort.
    step.keys.erase(std::unique(step.keys.begin(), step.keys.end()), step.keys.end());
    step.runs.shrink_to_fit();
    step.words.shrink_to_fit();
    step.keys.shrink_to_fit();
    // Done only once a real difference is known, so an edit that changed nothing leaves the redo
    // steps usable.
    redo_.clear();
    undo_.push_back(std::move(step));
    if (undo_.size() > limit_) {
        undo_.pop_front();
    }
    return true;
}

// Its own inverse: the step leaves holding the words it replaced, ready for the opposite
// direction. `at` runs on through all the runs, since words holds them end to end.
std::vector<int> ConfigHistory::Swap(Step& step, KeyConfig& config) {
    std::size_t at = 0;
    for (std::size_t r = 0; r + 1 < step.runs.size(); r += 2) {
        for (std::size_t w = 0; w < step.runs[r + 1]; ++w, ++at) {
            const std::size_t index = step.runs[r] + w;
            const std::int32_t held = WordAt(config, index);
            SetWordAt(config, index, step.words[at]);
            step.words[at] = held;
        }
    }
    return step.keys;
}

std::vector<int> ConfigHistory::Undo(KeyConfig& config) {
    if (undo_.empty()) {
        return {};
    }
    Step step = std::move(undo_.back());
    undo_.pop_back();
    std::vector<int> keys = Swap(step, config);
    redo_.push_back(std::move(step));
    return keys;
}

std::vector<int> ConfigHistory::Redo(KeyConfig& config) {
    if (redo_.empty()) {
        return {};
    }
    Step step = std::move(redo_.back());
    redo_.pop_back();
    std::vector<int> keys = Swap(step, config);
    // No limit check is needed: undo and redo only move steps, and Commit empties redo_, so both
    // stacks together stay within limit_.
    undo_.push_back(std::move(step));
    return keys;
}

// Drops a change already begun as well, so a Commit that follows without a new Begin makes no
// step.
void ConfigHistory::Clear() {
    undo_.clear();
    redo_.clear();
    std::vector<std::int32_t>().swap(before_);
}

std::size_t ConfigHistory::HeapBytes() const {
    std::size_t bytes = before_.capacity() * sizeof(std::int32_t);
    for (const auto* steps : {&undo_, &redo_}) {
        for (const Step& step : *steps) {
            bytes += sizeof(Step) + step.runs.capacity() * sizeof(std::uint32_t) +
                     step.words.capacity() * sizeof(std::int32_t) + step.keys.capacity() * sizeof(int);
            if (step.label.fileName.capacity() > sizeof(std::string)) {
                bytes += step.label.fileName.capacity() + 1; // beyond the string's own room
            }
        }
    }
    return bytes;
}

} // namespace kit
