// The configuration's history against a plain model of it: the list of whole configurations
// the user has been through and where the user stands in it.
#include "model/ConfigHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace kit {
namespace {

bool SameBytes(const KeyConfig& a, const KeyConfig& b) {
    return std::memcmp(&a, &b, sizeof(KeyConfig)) == 0;
}

// The key records whose bytes differ.
std::vector<int> DifferingKeys(const KeyConfig& a, const KeyConfig& b) {
    std::vector<int> keys;
    for (int k = 0; k < kKeyRecordCount; ++k) {
        if (std::memcmp(&a.keys[k], &b.keys[k], sizeof(KeyRecord)) != 0) {
            keys.push_back(k);
        }
    }
    return keys;
}

std::vector<KeyValue> RandomValues(std::mt19937& random, int most) {
    std::vector<KeyValue> values(std::uniform_int_distribution<int>(0, most)(random));
    for (KeyValue& value : values) {
        value = std::uniform_int_distribution<KeyValue>(0, kKeyValueCount - 1)(random);
    }
    return values;
}

// One of the changes the editors make, some of which change nothing.
void RandomEdit(std::mt19937& random, KeyConfig& config) {
    const int key = std::uniform_int_distribution<int>(0, kKeyRecordCount - 1)(random);
    const int layer = std::uniform_int_distribution<int>(0, kMaxLayers - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:
    case 1:
    case 2:
        config.SetKeySequence(key, layer, RandomValues(random, kMaxKeyValues));
        break;
    case 3:
        config.ClearKeyLayer(key, layer);
        break;
    case 4:
        config.ClearKey(key, kMaxLayers);
        break;
    case 5:
        config.SetLayerKey(key, layer + 1, kMaxLayers);
        break;
    case 6:
        config.SetCardSequence(layer % kCardTrackCount, layer % 2, RandomValues(random, kCardSideValues));
        break;
    case 7:
        config.SetVoice(VoiceSet{layer % 2, key % 2, (key / 2) % 2});
        break;
    case 8: // a whole new configuration, as Open and Read Keyboard make one
        config.ResetKeys(kKeyRecordCount, kMaxLayers);
        for (int n = 0; n < 20; ++n) {
            config.SetKeySequence((key + 7 * n) % kKeyRecordCount, (layer + n) % kMaxLayers,
                                  RandomValues(random, kMaxKeyValues));
        }
        config.ResetCardTracks();
        break;
    default: // the first and the last word of the configuration
        config.keys[0].layers[0].values[0] ^= 1;
        config.cards[kCardTrackCount - 1].suffix[kSequenceCapacity - 1] += 1;
        break;
    }
}

// Thousands of random edits, undos and redos, with a small limit so that the oldest steps go
// too: after each, the configuration is, byte for byte, the one the plain model expects,
// Undo and Redo are offered exactly when the model has somewhere to go, and the keys they
// report are those whose records changed.
TEST(ConfigHistory, RandomEditsUndosAndRedosFollowThePlainModel) {
    constexpr std::size_t kLimit = 7;
    std::mt19937 random(20240613);
    ConfigHistory history(kLimit);
    KeyConfig config = KeyConfig::StartUp(kKeyRecordCount, kMaxLayers);
    std::vector<KeyConfig> states{config}; // the configurations the user went through
    std::size_t at = 0;                    // where the user stands among them

    for (int round = 0; round < 3000; ++round) {
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        const KeyConfig before = config;
        if (action < 5) {
            history.Begin(config);
            RandomEdit(random, config);
            const bool changed = !SameBytes(before, config);
            EXPECT_EQ(history.Commit(config, StepLabel::Of(StepKind::KeySequence, round)), changed);
            if (changed) {
                states.resize(at + 1);
                states.push_back(config);
                ++at;
                if (states.size() > kLimit + 1) {
                    states.erase(states.begin());
                    --at;
                }
            }
        } else if (action < 8) {
            const std::vector<int> keys = history.Undo(config);
            if (at > 0) {
                --at;
            }
            EXPECT_EQ(keys, DifferingKeys(before, config));
        } else {
            const std::vector<int> keys = history.Redo(config);
            if (at + 1 < states.size()) {
                ++at;
            }
            EXPECT_EQ(keys, DifferingKeys(before, config));
        }
        ASSERT_TRUE(SameBytes(config, states[at])) << "round " << round;
        ASSERT_EQ(history.UndoCount(), at);
        ASSERT_EQ(history.RedoCount(), states.size() - 1 - at);
    }
}

TEST(ConfigHistory, StepsKeepTheirLabelsAndANewStepDropsTheRedos) {
    ConfigHistory history;
    KeyConfig config = KeyConfig::StartUp(kKeyRecordCount, kMaxLayers);
    EXPECT_EQ(history.UndoLabel(), nullptr);
    EXPECT_TRUE(history.Undo(config).empty());

    const auto edit = [&](StepLabel label, int key) {
        history.Begin(config);
        config.SetKeySequence(key, 0, std::vector<KeyValue>{1});
        return history.Commit(config, std::move(label));
    };
    ASSERT_TRUE(edit(StepLabel::Open("a.dat"), 3));
    ASSERT_TRUE(edit(StepLabel::Of(StepKind::ClearLayer, 5, 1), 5));
    EXPECT_EQ(history.UndoLabel()->kind, StepKind::ClearLayer);
    EXPECT_EQ(history.Undo(config), std::vector<int>{5});
    EXPECT_EQ(history.RedoLabel()->key, 5);
    EXPECT_EQ(history.UndoLabel()->fileName, "a.dat");

    // The same change again changes nothing: no step, and Redo still there.
    EXPECT_FALSE(edit(StepLabel::Of(StepKind::NewConfig), 3));
    EXPECT_EQ(history.RedoCount(), 1u);
    ASSERT_TRUE(edit(StepLabel::Of(StepKind::NewConfig), 9));
    EXPECT_EQ(history.RedoCount(), 0u);

    // A Commit without a Begin (or a second one) makes no step.
    EXPECT_FALSE(history.Commit(KeyConfig{}, StepLabel::Of(StepKind::NewConfig)));
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.HeapBytes(), 0u);
}

} // namespace
} // namespace kit
