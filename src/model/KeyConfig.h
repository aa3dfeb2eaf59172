#pragma once
// The one in-memory configuration of a keyboard and its editing operations.
// The operations report no errors: the editors enforce the limits before calling them.
#include "model/KeyValue.h"

#include <array>
#include <cstdint>
#include <span>

namespace kit {

inline constexpr int kKeyRecordCount = 84; // grid slots 0..77, key-lock positions 78..83
inline constexpr int kGridSlotCount = 78;
inline constexpr int kFirstLockRecord = 78;
inline constexpr int kMaxLayers = 6;
inline constexpr int kSequenceCapacity = 54; // room in a LayerSequence and a card side
inline constexpr int kMaxKeyValues = 52;     // what the key set board admits per layer
inline constexpr int kCardSideValues = 10;   // what a card prefix or suffix holds
inline constexpr int kCardTrackCount = 3;

struct LayerSequence {
    std::int32_t count = 0;
    std::array<KeyValue, kSequenceCapacity> values{};

    std::span<const KeyValue> Used() const { return {values.data(), static_cast<std::size_t>(count)}; }
};

struct KeyRecord {
    std::int32_t layerKey = 0; // 0: ordinary key; n = 1..6: switches to layer n
    std::array<LayerSequence, kMaxLayers> layers{};
};

struct CardTrack {
    std::int32_t enabled = 0;
    std::int32_t enterKey = 0;
    std::int32_t prefixCount = 0;
    std::array<KeyValue, kSequenceCapacity> prefix{};
    std::int32_t suffixCount = 0;
    std::array<KeyValue, kSequenceCapacity> suffix{};

    std::span<const KeyValue> UsedPrefix() const { return {prefix.data(), static_cast<std::size_t>(prefixCount)}; }
    std::span<const KeyValue> UsedSuffix() const { return {suffix.data(), static_cast<std::size_t>(suffixCount)}; }
};

struct VoiceSet {
    std::int32_t repeat = 0;
    std::int32_t sound = 0;
    std::int32_t mode = 0; // 0: sound for all keys; 1: only for programmed keys
};

// Which key, layer, card track and card side the user is editing.
struct EditSelection {
    std::int32_t currentLayer = 0;
    std::int32_t currentKey = 0;
    std::int32_t cardTrack = 0;
    std::int32_t cardSide = 0; // 0 prefix, 1 suffix

    void Reset() { *this = EditSelection{}; }
};

struct KeyConfig {
    std::array<KeyRecord, kKeyRecordCount> keys{};
    VoiceSet voice{};
    std::array<CardTrack, kCardTrackCount> cards{};

    // layerKey := 0; the layer's count and first values := values (values.size() <= 54).
    void SetKeySequence(int key, int layer, std::span<const KeyValue> values);
    // layerKey := n; count := 0 on layers 0 .. layerCount - 1.
    void SetLayerKey(int key, int n, int layerCount);
    // layerKey := 0; the layer's count := 0.
    void ClearKeyLayer(int key, int layer);
    // layerKey := 0; count := 0 on layers 0 .. layerCount - 1.
    void ClearKey(int key, int layerCount);
    // Every record 0 .. recordCount - 1: layerKey := 0, count := 0 on layers 0 .. layerCount - 1.
    void ResetKeys(int recordCount, int layerCount);
    // Every track: enabled 1, Enter 1, prefix ("LShift", "/"), suffix (";").
    void ResetCardTracks();
    void ResetVoiceSet();
    // side 0 prefix, 1 suffix; values.size() <= 10.
    void SetCardSequence(int track, int side, std::span<const KeyValue> values);
    void SetCardTracks(const std::array<CardTrack, kCardTrackCount>& tracks);
    void SetVoice(const VoiceSet& newVoice) { voice = newVoice; }

    // The start-up state for a model: keys empty, default card tracks, voice set 0.
    static KeyConfig StartUp(int recordCount, int layerCount);
};

// The default prefix and suffix of every card track.
inline constexpr std::array<KeyValue, 2> kDefaultCardPrefix{kLShiftValue, kSlashValue};
inline constexpr std::array<KeyValue, 1> kDefaultCardSuffix{kSemicolonValue};

} // namespace kit
