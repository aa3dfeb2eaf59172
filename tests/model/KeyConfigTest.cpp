/*
 * Edits key configurations in memory and checks what an edit changes and what it leaves alone.
 * Each KeyConfig test builds its own StartUp configuration, so the tests share no state and can
 * run in any order; the two arguments are the record count and the layer count, 84 and 6 or 82 and
 * 4. Calls that end in a layer count use it as the bound of the layers they may touch. Record,
 * layer, track and side indexes count from zero, while a layerKey of 0 marks an ordinary key.
 */
#include "model/KeyConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace kit {
namespace {

// Copies only the counted part of a sequence, so a comparison sees no stale storage behind it.
// Used() is called twice and must refer to the same storage both times, or the two iterators would
// not form a range.
std::vector<KeyValue> Used(const LayerSequence& sequence) {
    return {sequence.Used().begin(), sequence.Used().end()};
}

TEST(KeyConfigTest, StartUpHasEmptyKeysDefaultTracksAndSilentVoice) {
    const KeyConfig config = KeyConfig::StartUp(84, 6);
    for (const KeyRecord& record : config.keys) {
        EXPECT_EQ(record.layerKey, 0);
        for (const LayerSequence& layer : record.layers) {
            EXPECT_EQ(layer.count, 0);
        }
    }
    for (const CardTrack& track : config.cards) {
        EXPECT_EQ(track.enabled, 1);
        EXPECT_EQ(track.enterKey, 1);
        // 54 is left Shift and 64 the slash, so the prefix types a question mark; 51 in the suffix
        // is the semicolon.
        EXPECT_EQ(std::vector<KeyValue>(track.UsedPrefix().begin(), track.UsedPrefix().end()),
                  (std::vector<KeyValue>{54, 64}));
        EXPECT_EQ(std::vector<KeyValue>(track.UsedSuffix().begin(), track.UsedSuffix().end()),
                  (std::vector<KeyValue>{51}));
    }
    EXPECT_EQ(config.voice.repeat, 0);
    EXPECT_EQ(config.voice.sound, 0);
    EXPECT_EQ(config.voice.mode, 0);
}

TEST(KeyConfigTest, LayerKeyEmptiesLayersAndClearLayerMakesItOrdinary) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    config.SetKeySequence(4, 0, std::vector<KeyValue>{42, 59});
    config.SetKeySequence(4, 1, std::vector<KeyValue>{1});
    config.SetLayerKey(4, 3, 6);
    EXPECT_EQ(config.keys[4].layerKey, 3);
    for (const LayerSequence& layer : config.keys[4].layers) {
        EXPECT_EQ(layer.count, 0);
    }
    // Layer 0 is already empty here, so the visible effect is layerKey going from 3 to 0.
    config.ClearKeyLayer(4, 0);
    EXPECT_EQ(config.keys[4].layerKey, 0);
    EXPECT_EQ(config.keys[4].layers[0].count, 0);
}

TEST(KeyConfigTest, ClearKeyLayerKeepsOtherLayersAndNewSequenceShowsNoLeftovers) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    config.SetKeySequence(7, 0, std::vector<KeyValue>{28, 29});
    config.SetKeySequence(7, 1, std::vector<KeyValue>{30, 31, 32});
    config.ClearKeyLayer(7, 1);
    EXPECT_EQ(Used(config.keys[7].layers[0]), (std::vector<KeyValue>{28, 29}));
    EXPECT_EQ(config.keys[7].layers[1].count, 0);
    // One value follows three on the same layer: a count left at 3 could show as {5, 31, 32}.
    config.SetKeySequence(7, 1, std::vector<KeyValue>{5});
    EXPECT_EQ(Used(config.keys[7].layers[1]), (std::vector<KeyValue>{5}));
}

TEST(KeyConfigTest, ConfirmingAnEmptySequenceTurnsALayerKeyOrdinary) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    config.SetLayerKey(2, 5, 6);
    // Layer 3 is empty already, so there is nothing to store, yet the call must still take
    // layerKey from 5 to 0.
    config.SetKeySequence(2, 3, {});
    EXPECT_EQ(config.keys[2].layerKey, 0);
}

TEST(KeyConfigTest, QuillOperationsTouchFourLayersOnly) {
    KeyConfig config = KeyConfig::StartUp(82, 4);
    // Layer index 4 is the first past the four in use, and its count of 2 serves as a marker: an
    // operation that strays beyond indexes 0 to 3 would reset it.
    config.keys[1].layers[4].count = 2; // as a loader may leave an unused layer
    config.SetKeySequence(1, 0, std::vector<KeyValue>{3});
    config.ClearKey(1, 4);
    EXPECT_EQ(config.keys[1].layers[0].count, 0);
    EXPECT_EQ(config.keys[1].layers[4].count, 2);
    // SetLayerKey empties layers too, so it has to respect the same bound.
    config.SetLayerKey(1, 2, 4);
    EXPECT_EQ(config.keys[1].layers[4].count, 2);
}

TEST(KeyConfigTest, ResetKeysCoversTheGivenRecordsOnly) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    config.SetLayerKey(81, 2, 6);
    config.SetLayerKey(83, 2, 6);
    // 82 records are indexes 0 to 81, so record 81 is the last one reset and 83 lies beyond.
    config.ResetKeys(82, 4);
    EXPECT_EQ(config.keys[81].layerKey, 0);
    EXPECT_EQ(config.keys[83].layerKey, 2);
}

TEST(KeyConfigTest, CardSequencesAndResets) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    config.SetCardSequence(1, 0, std::vector<KeyValue>{14, 15, 16});
    // An empty sequence empties the side, here the suffix that starts with one value, instead of
    // being ignored.
    config.SetCardSequence(1, 1, {});
    EXPECT_EQ(config.cards[1].prefixCount, 3);
    EXPECT_EQ(config.cards[1].prefix[2], 16);
    EXPECT_EQ(config.cards[1].suffixCount, 0);
    // New keeps tracks (ResetKeys only); Clear All Setting restores the defaults.
    config.ResetKeys(84, 6);
    EXPECT_EQ(config.cards[1].prefixCount, 3);
    config.ResetCardTracks();
    EXPECT_EQ(config.cards[1].prefixCount, 2);
    EXPECT_EQ(config.cards[1].prefix[0], kLShiftValue);
    EXPECT_EQ(config.cards[1].prefix[1], kSlashValue);
    EXPECT_EQ(config.cards[1].suffixCount, 1);
    EXPECT_EQ(config.cards[1].suffix[0], kSemicolonValue);
}

// The editors enforce the limits; the model still never holds more than its room or a value
// outside the catalogue, whatever a careless caller passes.
TEST(KeyConfigTest, OversizedOrInvalidInputNeverBreaksTheInvariants) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    std::vector<KeyValue> many(70, 3);
    many[0] = 114;
    many[1] = -1;
    config.SetKeySequence(0, 0, many);
    EXPECT_EQ(config.keys[0].layers[0].count, kSequenceCapacity);
    config.SetCardSequence(0, 1, many);
    EXPECT_EQ(config.cards[0].suffixCount, kCardSideValues);
    std::array<CardTrack, kCardTrackCount> tracks{};
    // These counts are written straight into the fields, so SetCardTracks has to bring them into
    // range itself: 500 down to kCardSideValues and -3 up to 0.
    tracks[2].prefixCount = 500;
    tracks[2].suffixCount = -3;
    config.SetCardTracks(tracks);
    EXPECT_EQ(config.cards[2].prefixCount, kCardSideValues);
    EXPECT_EQ(config.cards[2].suffixCount, 0);
    // Out-of-range indexes change nothing.
    const KeyConfig before = config;
    // The indexes outside their range are, call by call: record 84 of 84, layer 6 of 6, record -1,
    // target layer 7 of 6, record 99 and track 3.
    config.SetKeySequence(84, 0, many);
    config.SetKeySequence(0, 6, many);
    config.SetLayerKey(-1, 2, 6);
    config.SetLayerKey(0, 7, 6);
    config.ClearKey(99, 6);
    config.SetCardSequence(3, 0, many);
    EXPECT_EQ(config.keys[0].layers[0].count, before.keys[0].layers[0].count);
    EXPECT_EQ(config.keys[0].layerKey, 0);
}

TEST(EditSelectionTest, ResetZeroesAllFields) {
    // No field starts at zero, so one that Reset misses would fail its check.
    EditSelection selection{3, 17, 2, 1};
    selection.Reset();
    EXPECT_EQ(selection.currentLayer, 0);
    EXPECT_EQ(selection.currentKey, 0);
    EXPECT_EQ(selection.cardTrack, 0);
    EXPECT_EQ(selection.cardSide, 0);
}

} // namespace
} // namespace kit
