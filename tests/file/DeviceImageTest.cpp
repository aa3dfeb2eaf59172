#include "file/DeviceImage.h"
#include "support/ConfigValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kit {

void PrintTo(Model model, std::ostream* out); // ConfigTextRoundTripTest.cpp

namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Values;

// "f0 01 02" -> bytes; the rest of a 64-byte packet is zero.
Bytes PacketFromHex(const std::string& hex) {
    Bytes packet(kPacketSize, 0);
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < hex.size() + 1; i += 3) {
        packet[at++] = static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return packet;
}

Bytes PacketAt(const DeviceImage& image, int index) {
    return {image.begin() + index * kPacketSize, image.begin() + (index + 1) * kPacketSize};
}

using test::PrefixOf;
using test::SuffixOf;
using test::Used;

TEST(PackDeviceImageTest, BrindleStartUpImage) {
    const ModelProfile& brindle = ProfileFor(Model::Brindle);
    const DeviceImage image = PackDeviceImage(KeyConfig::StartUp(84, 6), brindle);
    ASSERT_EQ(image.size(), 508u * 64u);
    for (int p = 0; p < 504; ++p) {
        Bytes expected(kPacketSize, 0);
        expected[0] = 0xf0;
        expected[1] = static_cast<std::uint8_t>(p / 84 + 1);
        expected[2] = static_cast<std::uint8_t>(p % 84 + 1);
        EXPECT_EQ(PacketAt(image, p), expected) << p;
    }
    // A track at its defaults: mode 2, prefix LShift / (55, 65), suffix ; (52).
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(PacketAt(image, 504 + t),
                  PacketFromHex("f9 0" + std::to_string(t + 1) + " 02 02 37 41 00 00 00 00 00 00 00 00 01 34"));
    }
    EXPECT_EQ(PacketAt(image, 507), PacketFromHex("f4 01 00 00 00"));
}

TEST(PackDeviceImageTest, LayerKeysTracksAndVoice) {
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    KeyConfig config = KeyConfig::StartUp(84, 6);
    config.SetKeySequence(4, 1, Values{42, 59, 113}); // key 5, layer 2
    config.SetKeySequence(6, 0, Values{1});
    config.SetLayerKey(6, 3, 6);
    config.cards[1].enabled = 0; // disabled with Enter: mode 0, sides still sent
    config.cards[2].enterKey = 0;
    config.SetCardSequence(2, 0, {});
    config.SetCardSequence(2, 1, Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    config.voice = VoiceSet{1, 0, 1};
    const DeviceImage image = PackDeviceImage(config, tallow);
    EXPECT_EQ(PacketAt(image, 84 + 4), PacketFromHex("f0 02 05 03 2b 3c 72"));
    for (int layer = 0; layer < 6; ++layer) {
        EXPECT_EQ(PacketAt(image, layer * 84 + 6), PacketFromHex("f0 0" + std::to_string(layer + 1) + " 07 01 6e"));
    }
    EXPECT_EQ(PacketAt(image, 505), PacketFromHex("f9 02 00 02 37 41 00 00 00 00 00 00 00 00 01 34"));
    EXPECT_EQ(PacketAt(image, 506),
              PacketFromHex("f9 03 01 00 00 00 00 00 00 00 00 00 00 00 0a 01 02 03 04 05 06 07 08 09 0a"));
    EXPECT_EQ(PacketAt(image, 507), PacketFromHex("f4 01 01 00 01"));
}

TEST(PackDeviceImageTest, QuillImageHas332Packets) {
    const DeviceImage image = PackDeviceImage(KeyConfig::StartUp(82, 4), ProfileFor(Model::Quill));
    ASSERT_EQ(image.size(), 332u * 64u);
    EXPECT_EQ(PacketAt(image, 327), PacketFromHex("f0 04 52 00"));
    EXPECT_EQ(PacketAt(image, 328)[0], 0xf9);
    EXPECT_EQ(PacketAt(image, 331)[0], 0xf4);
}

TEST(ReadImageFromWriteImageTest, ShiftsEachPacketOneByteAndLosesTheLast) {
    Bytes write(128);
    for (std::size_t i = 0; i < write.size(); ++i) {
        write[i] = static_cast<std::uint8_t>(i);
    }
    const DeviceImage read = ReadImageFromWriteImage(write, 0x07);
    ASSERT_EQ(read.size(), 128u);
    EXPECT_EQ(read[0], 0x07);
    EXPECT_EQ(read[1], 0);
    EXPECT_EQ(read[63], 62);
    EXPECT_EQ(read[64], 0x07);
    EXPECT_EQ(read[65], 64);
}

// A busy configuration of every used record, written and read back through the shifted image.
class DeviceImageRoundTrip : public ::testing::TestWithParam<Model> {};

TEST_P(DeviceImageRoundTrip, PackedImageReadsBack) {
    const ModelProfile& profile = ProfileFor(GetParam());
    KeyConfig original = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    for (int key : profile.UsedRecords()) {
        if (key % 5 == 2) {
            original.SetLayerKey(key, 1 + key % 6, profile.layerCount);
            continue;
        }
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            Values values;
            for (int j = 0; j < (key + layer * 7) % 53; ++j) {
                values.push_back((key * 3 + j * 11) % 107);
            }
            original.SetKeySequence(key, layer, values);
        }
    }
    original.SetCardSequence(0, 1, Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 113});
    original.cards[1].enabled = 0;
    original.cards[1].enterKey = 0;
    original.cards[2].enterKey = 0;
    original.voice = VoiceSet{1, 1, 0};

    KeyConfig loaded; // all zero: nothing carried over
    std::vector<int> refreshed;
    UnpackDeviceImage(ReadImageFromWriteImage(PackDeviceImage(original, profile)), profile, loaded,
                      [&](int key) { refreshed.push_back(key); });
    EXPECT_EQ(refreshed, profile.UsedRecords());
    for (int key : profile.UsedRecords()) {
        ASSERT_EQ(loaded.keys[key].layerKey, original.keys[key].layerKey) << key;
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            EXPECT_EQ(Used(loaded.keys[key].layers[layer]), Used(original.keys[key].layers[layer])) << key;
        }
    }
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(loaded.cards[t].enabled, original.cards[t].enabled);
        EXPECT_EQ(loaded.cards[t].enterKey, original.cards[t].enterKey);
        EXPECT_EQ(PrefixOf(loaded.cards[t]), PrefixOf(original.cards[t]));
        EXPECT_EQ(SuffixOf(loaded.cards[t]), SuffixOf(original.cards[t]));
    }
    EXPECT_EQ(loaded.voice.repeat, 1);
    EXPECT_EQ(loaded.voice.sound, 1);
    EXPECT_EQ(loaded.voice.mode, 0);
}

INSTANTIATE_TEST_SUITE_P(AllModels, DeviceImageRoundTrip, ::testing::ValuesIn(kAllModels),
                         [](const ::testing::TestParamInfo<Model>& param) {
                             return std::string(ProfileFor(param.param).modelName);
                         });

// Read slots given as the packet bytes; each is placed one byte on in its slot.
struct UnpackCase {
    const char* label;
    Model model;
    std::vector<std::string> packets;
    std::function<void(const KeyConfig&)> check;
};

void PrintTo(const UnpackCase& c, std::ostream* out) {
    *out << c.label;
}

std::string KeyPacket(int layer, int key, int count, const std::string& values) {
    char head[16];
    std::snprintf(head, sizeof head, "f0 %02x %02x %02x", layer, key, count);
    return std::string(head) + (values.empty() ? "" : " " + values);
}

std::string RepeatedHex(const std::string& byte, int times) {
    std::string hex;
    for (int i = 0; i < times; ++i) {
        hex += (i ? " " : "") + byte;
    }
    return hex;
}

std::vector<UnpackCase> UnpackCases() {
    return {
        {"AllZeroSlots",
         Model::Tallow,
         {},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.keys[0].layers[0].count, 0);
             EXPECT_EQ(PrefixOf(c.cards[0]), (Values{54, 64}));
             EXPECT_EQ(SuffixOf(c.cards[2]), (Values{51}));
             EXPECT_EQ(c.cards[1].enabled, 1);
             EXPECT_EQ(c.voice.repeat + c.voice.sound + c.voice.mode, 0);
         }},
        {"LayerKeyWithCountAboveOne",
         Model::Tallow,
         {KeyPacket(3, 1, 4, "6e 05 06 07")},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.keys[0].layerKey, 3);
             EXPECT_EQ(c.keys[0].layers[2].count, 0);
         }},
        {"CountZeroAndBadLayerOrKeySkipped",
         Model::Tallow,
         {KeyPacket(1, 1, 0, "05"), KeyPacket(7, 2, 1, "05"), KeyPacket(1, 0, 1, "05"), KeyPacket(1, 85, 1, "05"),
          KeyPacket(2, 3, 2, "05 06")},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.keys[0].layers[0].count, 0);
             EXPECT_EQ(c.keys[1].layers[0].count, 0);
             EXPECT_EQ(Used(c.keys[2].layers[1]), (Values{4, 5}));
         }},
        {"LaterSlotOverwrites",
         Model::Tallow,
         {KeyPacket(1, 1, 1, "05"), KeyPacket(1, 1, 2, "07 08")},
         [](const KeyConfig& c) {
             EXPECT_EQ(Used(c.keys[0].layers[0]), (Values{6, 7}));
         }},
        {"CardPrefixEmptySuffixTwo",
         Model::Tallow,
         {"f9 02 01 00 00 00 00 00 00 00 00 00 00 00 02 10 11"},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.cards[1].enabled, 1);
             EXPECT_EQ(c.cards[1].enterKey, 0);
             EXPECT_EQ(PrefixOf(c.cards[1]), Values{});
             EXPECT_EQ(SuffixOf(c.cards[1]), (Values{15, 16}));
         }},
        {"CardBadTrackOrModeSkipped",
         Model::Tallow,
         {"f9 04 02 01 05", "f9 01 03 01 05", "f9 00 02 01 05"},
         [](const KeyConfig& c) {
             for (const CardTrack& t : c.cards) {
                 EXPECT_EQ(PrefixOf(t), (Values{54, 64}));
             }
         }},
        {"VoiceSlotsNeedSubTagAndFlags",
         Model::Tallow,
         {"f4 02 01 01 01", "f4 01 02 00 00", "f4 01 00 00 07"},
         [](const KeyConfig& c) { EXPECT_EQ(c.voice.repeat + c.voice.sound + c.voice.mode, 0); }},
        {"ValidVoiceSlot",
         Model::Tallow,
         {"f4 01 01 00 01", "f4 01 01 01 09"},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.voice.repeat, 1);
             EXPECT_EQ(c.voice.sound, 0);
             EXPECT_EQ(c.voice.mode, 1);
         }},
        {"QuillLayerFiveLayerKeyOnly",
         Model::Quill,
         {KeyPacket(5, 1, 1, "05"), KeyPacket(6, 2, 1, "70")},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.keys[0].layers[4].count, 9); // untouched
             EXPECT_EQ(c.keys[1].layerKey, 5);
         }},
        {"UnusedRecordsUntouched",
         Model::Brindle,
         {KeyPacket(1, 6, 1, "05")},
         [](const KeyConfig& c) { EXPECT_EQ(c.keys[5].layers[0].count, 9); }},
        // Decisions for what a packed image never holds.
        {"KeyCountAbove54KeepsFirst54",
         Model::Tallow,
         {KeyPacket(1, 1, 59, RepeatedHex("05", 59))},
         [](const KeyConfig& c) { EXPECT_EQ(c.keys[0].layers[0].count, 54); }},
        {"KeyCountBeyondTheSlotReadsWhatIsThere",
         Model::Tallow,
         {KeyPacket(1, 1, 250, "00 00 00 00 00 00 " + RepeatedHex("05", 53))},
         [](const KeyConfig& c) { EXPECT_EQ(c.keys[0].layers[0].count, 53); }},
        {"InvalidValueBytesDropped",
         Model::Tallow,
         {KeyPacket(1, 1, 5, "00 05 73 ff 72")},
         [](const KeyConfig& c) {
             EXPECT_EQ(Used(c.keys[0].layers[0]), (Values{4, 113}));
         }},
        // Packed again, an ordinary key's sequence starting with L5 would be a layer key.
        {"LayerValueAfterDroppedBytesIsALayerKey",
         Model::Tallow,
         {KeyPacket(1, 1, 3, "00 70 05"), KeyPacket(1, 2, 3, "ff 00 6c")},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.keys[0].layerKey, 5);
             EXPECT_EQ(c.keys[0].layers[0].count, 0);
             EXPECT_EQ(c.keys[1].layerKey, 1);
         }},
        // Packed again, a layer key is the layer key alone on every layer.
        {"LayerKeyEmptiesTheKeysOtherLayers",
         Model::Tallow,
         {KeyPacket(1, 1, 1, "05"), KeyPacket(2, 1, 1, "6e"), KeyPacket(2, 2, 1, "6e"), KeyPacket(1, 2, 1, "05")},
         [](const KeyConfig& c) {
             for (int key : {0, 1}) {
                 EXPECT_EQ(c.keys[key].layerKey, 3);
                 for (int layer = 0; layer < 6; ++layer) {
                     EXPECT_EQ(c.keys[key].layers[layer].count, 0) << key << "/" << layer;
                 }
             }
         }},
        {"CardCountsAbove10",
         Model::Tallow,
         {"f9 01 02 0c " + RepeatedHex("05", 10) + " 0b " + RepeatedHex("06", 10)},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.cards[0].prefixCount, 10);
             EXPECT_EQ(c.cards[0].suffixCount, 10);
             EXPECT_EQ(c.cards[0].suffix[9], 5);
         }},
        {"CardInvalidValuesDropped",
         Model::Tallow,
         {"f9 01 00 03 00 05 80 00 00 00 00 00 00 00 01 90"},
         [](const KeyConfig& c) {
             EXPECT_EQ(c.cards[0].enabled, 0);
             EXPECT_EQ(PrefixOf(c.cards[0]), (Values{4}));
             EXPECT_EQ(SuffixOf(c.cards[0]), Values{});
         }},
    };
}

KeyConfig NineEverywhere() {
    KeyConfig config;
    for (KeyRecord& record : config.keys) {
        for (LayerSequence& layer : record.layers) {
            layer.count = 9;
        }
    }
    config.voice = VoiceSet{1, 1, 1};
    return config;
}

class UnpackDeviceImageCases : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackDeviceImageCases, AppliesAsDecided) {
    const UnpackCase& c = GetParam();
    const ModelProfile& profile = ProfileFor(c.model);
    Bytes image(DeviceImageBytes(profile), 0);
    // From slot 10 on: a slot's place carries no meaning, only the order of the slots.
    std::size_t slot = 10;
    for (const std::string& hex : c.packets) {
        const Bytes packet = PacketFromHex(hex);
        std::copy_n(packet.begin(), 63, image.begin() + static_cast<std::ptrdiff_t>(slot++ * 64 + 1));
    }
    KeyConfig config = NineEverywhere();
    UnpackDeviceImage(image, profile, config);
    c.check(config);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, UnpackDeviceImageCases, ::testing::ValuesIn(UnpackCases()),
                         [](const ::testing::TestParamInfo<UnpackCase>& param) {
                             return std::string(param.param.label);
                         });

TEST(UnpackDeviceImageTest, ChangesNothingUntilEverySlotIsExamined) {
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    KeyConfig original = KeyConfig::StartUp(84, 6);
    original.SetKeySequence(83, 0, Values{1, 2});
    original.voice = VoiceSet{1, 1, 1};
    KeyConfig config = NineEverywhere();
    UnpackDeviceImage(ReadImageFromWriteImage(PackDeviceImage(original, tallow)), tallow, config, [&](int key) {
        EXPECT_EQ(config.voice.mode, 1); // the voice set is copied after every key
        EXPECT_EQ(config.keys[key].layers[0].count, original.keys[key].layers[0].count);
    });
}

TEST(UnpackDeviceImageTest, ShortBufferIsReadAsFarAsItGoes) {
    const ModelProfile& tallow = ProfileFor(Model::Tallow);
    KeyConfig original = KeyConfig::StartUp(84, 6);
    original.SetKeySequence(0, 0, Values{3});
    original.SetKeySequence(1, 0, Values{4});
    const DeviceImage read = ReadImageFromWriteImage(PackDeviceImage(original, tallow));
    KeyConfig config = NineEverywhere();
    UnpackDeviceImage(std::span(read).first(64 + 40), tallow, config); // one whole slot and part of the next
    EXPECT_EQ(Used(config.keys[0].layers[0]), (Values{3}));
    EXPECT_EQ(config.keys[1].layers[0].count, 0);
    UnpackDeviceImage({}, tallow, config);
    EXPECT_EQ(config.keys[0].layers[0].count, 0);
}

} // namespace
} // namespace kit
