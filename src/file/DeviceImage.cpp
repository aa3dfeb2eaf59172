#include "file/DeviceImage.h"
#include "model/LoadedConfig.h"

#include <algorithm>
#include <memory>

// Decisions for read slots that a packed image never holds:
// - A key slot's count is limited to what the slot carries (59 values) and to what a layer
//   sequence holds (54); a card side's count is limited to 10. The values beyond are unused.
// - A value byte that gives no catalogue value (0, or above 114) is dropped on its own; the
//   count is the number of values kept, so the configuration only holds catalogue values.
// - Only whole 64-byte slots are read; a shorter last slot is ignored.
// - A key slot whose first catalogue value is L1..L6 is a layer key, also when dropped bytes
//   stand before it, as the file reader reads a key record: an ordinary key's sequence never
//   starts with a layer value, which packing would turn into a layer key.
// - A layer key on one layer's slot empties the key's sequences on every layer (LoadedConfig.h).

namespace kit {

namespace {

// Byte offsets inside a packet as written; a read slot carries them one byte further on.
constexpr int kKeyLayer = 1, kKeyNumber = 2, kKeyCount = 3, kKeyValues = 4;
constexpr int kCardTrack = 1, kCardMode = 2, kCardPrefixCount = 3, kCardPrefix = 4;
constexpr int kCardSuffixCount = kCardPrefix + kCardSideValues, kCardSuffix = kCardSuffixCount + 1;
constexpr int kVoiceSub = 1, kVoiceRepeat = 2, kVoiceSound = 3, kVoiceMode = 4;
constexpr int kReadShift = 1;
constexpr int kReadKeyValueRoom = kPacketSize - kReadShift - kKeyValues; // 59
constexpr int kFirstLayerKeyByte = kFirstLayerKeyValue + 1;              // 108: "L1"
constexpr int kLastLayerKeyByte = kFirstLayerKeyValue + kMaxLayers;      // 113: "L6"

constexpr std::uint8_t Low8(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

int ClampCount(std::int32_t count, int capacity) {
    return std::clamp(static_cast<int>(count), 0, capacity);
}

void PackKey(std::uint8_t* packet, const KeyRecord& record, int layer, int keyIndex) {
    packet[0] = kKeyPacketTag;
    packet[kKeyLayer] = Low8(layer + 1);
    packet[kKeyNumber] = Low8(keyIndex + 1);
    if (record.layerKey != 0) {
        packet[kKeyCount] = 1;
        packet[kKeyValues] = Low8(kFirstLayerKeyValue + record.layerKey);
        return;
    }
    const LayerSequence& sequence = record.layers[layer];
    const int count = ClampCount(sequence.count, kSequenceCapacity);
    packet[kKeyCount] = Low8(count);
    for (int i = 0; i < count; ++i) {
        packet[kKeyValues + i] = Low8(sequence.values[i] + 1);
    }
}

void PackCardSide(std::uint8_t* countByte, const std::array<KeyValue, kSequenceCapacity>& values, std::int32_t count) {
    const int used = ClampCount(count, kCardSideValues);
    countByte[0] = Low8(used);
    for (int i = 0; i < used; ++i) {
        countByte[1 + i] = Low8(values[i] + 1);
    }
}

void PackCard(std::uint8_t* packet, const CardTrack& track, int index) {
    packet[0] = kCardPacketTag;
    packet[kCardTrack] = Low8(index + 1);
    packet[kCardMode] = track.enabled == 0 ? 0 : (track.enterKey != 0 ? 2 : 1);
    PackCardSide(packet + kCardPrefixCount, track.prefix, track.prefixCount);
    PackCardSide(packet + kCardSuffixCount, track.suffix, track.suffixCount);
}

// What a read image may replace, built whole before the configuration changes.
class ImageReader {
public:
    explicit ImageReader(const ModelProfile& profile) : profile_(profile), working_(NewWorkingCopy()) {}

    void Slot(const std::uint8_t* slot) {
        const std::uint8_t* packet = slot + kReadShift; // 63 packet bytes
        switch (packet[0]) {
        case kKeyPacketTag:
            KeySlot(packet);
            break;
        case kCardPacketTag:
            CardSlot(packet);
            break;
        case kVoicePacketTag:
            VoiceSlot(packet);
            break;
        default:
            break;
        }
    }

    void Apply(KeyConfig& config, const std::function<void(int)>& refreshKey) const;

private:
    void KeySlot(const std::uint8_t* packet);
    void CardSlot(const std::uint8_t* packet);
    void VoiceSlot(const std::uint8_t* packet);
    static std::int32_t ReadValues(const std::uint8_t* bytes, int count, int capacity, KeyValue* out);

    const ModelProfile& profile_;
    std::unique_ptr<KeyConfig> working_;
};

std::int32_t ImageReader::ReadValues(const std::uint8_t* bytes, int count, int capacity, KeyValue* out) {
    std::int32_t kept = 0;
    for (int i = 0; i < count && kept < capacity; ++i) {
        const int value = bytes[i] - 1;
        if (IsCatalogueValue(value)) {
            out[kept++] = value;
        }
    }
    return kept;
}

void ImageReader::KeySlot(const std::uint8_t* packet) {
    const int layerNumber = packet[kKeyLayer];
    const int keyNumber = packet[kKeyNumber];
    const int count = packet[kKeyCount];
    if (layerNumber < 1 || layerNumber > kMaxLayers || keyNumber < 1 || keyNumber > profile_.recordCount ||
        count == 0) {
        return;
    }
    KeyRecord& record = working_->keys[keyNumber - 1];
    const std::uint8_t* values = packet + kKeyValues;
    const int room = std::min(count, kReadKeyValueRoom);
    const std::uint8_t* first =
        std::find_if(values, values + room, [](std::uint8_t byte) { return IsCatalogueValue(byte - 1); });
    if (first != values + room && *first >= kFirstLayerKeyByte && *first <= kLastLayerKeyByte) {
        record.layerKey = *first - kFirstLayerKeyValue; // on any layer, also one the model lacks
        return;
    }
    LayerSequence& sequence = record.layers[layerNumber - 1];
    sequence.count = ReadValues(values, room, kSequenceCapacity, sequence.values.data());
}

void ImageReader::CardSlot(const std::uint8_t* packet) {
    const int trackNumber = packet[kCardTrack];
    const int mode = packet[kCardMode];
    if (trackNumber < 1 || trackNumber > kCardTrackCount || mode > 2) {
        return;
    }
    CardTrack& track = working_->cards[trackNumber - 1];
    track.enabled = mode != 0 ? 1 : 0;
    track.enterKey = mode == 2 ? 1 : 0;
    track.prefixCount = ReadValues(packet + kCardPrefix, std::min<int>(packet[kCardPrefixCount], kCardSideValues),
                                   kCardSideValues, track.prefix.data());
    track.suffixCount = ReadValues(packet + kCardSuffix, std::min<int>(packet[kCardSuffixCount], kCardSideValues),
                                   kCardSideValues, track.suffix.data());
}

void ImageReader::VoiceSlot(const std::uint8_t* packet) {
    const auto flag = [](std::uint8_t byte) { return byte <= 1; };
    if (packet[kVoiceSub] != kVoiceSubTag || !flag(packet[kVoiceRepeat]) || !flag(packet[kVoiceSound]) ||
        !flag(packet[kVoiceMode])) {
        return;
    }
    working_->voice = VoiceSet{packet[kVoiceRepeat], packet[kVoiceSound], packet[kVoiceMode]};
}

void ImageReader::Apply(KeyConfig& config, const std::function<void(int)>& refreshKey) const {
    ApplyLoadedConfig(*working_, profile_, config, refreshKey);
}

} // namespace

DeviceImage PackDeviceImage(const KeyConfig& config, const ModelProfile& profile) {
    const int records = std::clamp(profile.recordCount, 0, kKeyRecordCount);
    const int layers = std::clamp(profile.layerCount, 0, kMaxLayers);
    const int packetCount = layers * records + kCardTrackCount + 1;
    const auto packets = static_cast<std::size_t>(packetCount);
    // The profile's packetCount is exactly this; the larger of the two can never be overrun.
    DeviceImage image(std::max(DeviceImageBytes(profile), packets * kPacketSize), 0);
    std::uint8_t* packet = image.data();
    for (int layer = 0; layer < layers; ++layer) {
        for (int keyIndex = 0; keyIndex < records; ++keyIndex, packet += kPacketSize) {
            PackKey(packet, config.keys[keyIndex], layer, keyIndex);
        }
    }
    for (int track = 0; track < kCardTrackCount; ++track, packet += kPacketSize) {
        PackCard(packet, config.cards[track], track);
    }
    packet[0] = kVoicePacketTag;
    packet[kVoiceSub] = kVoiceSubTag;
    packet[kVoiceRepeat] = Low8(config.voice.repeat);
    packet[kVoiceSound] = Low8(config.voice.sound);
    packet[kVoiceMode] = Low8(config.voice.mode);
    return image;
}

void UnpackDeviceImage(std::span<const std::uint8_t> readImage, const ModelProfile& profile, KeyConfig& config,
                       const std::function<void(int keyIndex)>& refreshKey) {
    ImageReader reader(profile);
    const std::size_t slots = std::min(readImage.size() / kPacketSize, static_cast<std::size_t>(profile.packetCount));
    for (std::size_t i = 0; i < slots; ++i) {
        reader.Slot(readImage.data() + i * kPacketSize);
    }
    reader.Apply(config, refreshKey);
}

DeviceImage ReadImageFromWriteImage(std::span<const std::uint8_t> writeImage, std::uint8_t reportId) {
    DeviceImage readImage(writeImage.size(), 0);
    for (std::size_t start = 0; start < writeImage.size(); start += kPacketSize) {
        const std::size_t length = std::min<std::size_t>(kPacketSize, writeImage.size() - start);
        readImage[start] = reportId;
        // Packet byte 63 has no room in the slot and is lost.
        std::copy_n(writeImage.begin() + static_cast<std::ptrdiff_t>(start), length - 1,
                    readImage.begin() + static_cast<std::ptrdiff_t>(start + 1));
    }
    return readImage;
}

} // namespace kit
