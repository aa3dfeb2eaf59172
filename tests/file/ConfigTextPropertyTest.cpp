// Random hand-edited texts, for each model: whatever the reader makes of them survives a save
// and a second open unchanged, and a write to the keyboard with only the Enter tick of a track
// that is off lost (support/ConfigRoundTrip.h).
#include "support/ConfigRoundTrip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kit {

void PrintTo(Model model, std::ostream* out); // ConfigTextRoundTripTest.cpp

namespace {

// How many texts each model reads: 10,000 in the normal run, KIT_ROUND_TRIP_INPUTS when set
// (the ctest label "property" runs 100,000 per model).
int InputCount() {
    const char* count = std::getenv("KIT_ROUND_TRIP_INPUTS");
    return count != nullptr ? std::atoi(count) : 10'000;
}

// Every read and every unpack allocates and frees a 110 KB working copy. glibc would give those
// pages back to the system after each text and fault them in again for the next, which takes
// longer than the reading itself; keeping them makes the run several times faster.
void KeepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// Writes texts like those a person makes by editing a saved file: records of the three
// sections with numbers near every limit of the format, layer values and empty slots in any
// place, wrong counts, flags out of range, stray characters and missing spaces.
class HandEditedText {
public:
    HandEditedText(const ModelProfile& profile, std::uint32_t seed) : profile_(profile), rng_(seed) {}

    std::string Next() {
        text_.clear();
        for (int n = Below(12); n > 0; --n) {
            KeyRecord();
        }
        if (Chance(70)) {
            Append("<255 >\r\n");
            for (int n = Below(4); n > 0; --n) {
                CardRecord();
            }
        }
        if (Chance(60)) {
            Append("<255 >\r\n");
            Record({1, Flag(), Flag(), Flag()}, Chance(90) ? 3 : Below(6));
        }
        if (Chance(10)) {
            text_.insert(Below(static_cast<int>(text_.size()) + 1), 1, "<> \r\nx-0"[Below(8)]);
        }
        return text_;
    }

private:
    int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    void Append(std::string_view part) { text_ += part; }

    // A stored value: mostly the catalogue, often a layer value or Delay, sometimes empty or
    // outside the catalogue.
    int Value() {
        constexpr int kOutside[] = {-1, 115, 255, 256, 364, 2147483647};
        const int kind = Below(10);
        if (kind < 2) {
            return kFirstLayerKeyValue + 1 + Below(kMaxLayers); // L1..L6
        }
        if (kind == 2) {
            return Chance(50) ? kDelayValue + 1 : 0;
        }
        return kind == 3 ? kOutside[Below(6)] : 1 + Below(kKeyValueCount);
    }
    int Flag() { return Chance(80) ? Below(2) : Below(5) - 2; }

    // One record of the numbers given and extra random values.
    void Record(std::vector<int> numbers, int values) {
        for (int i = 0; i < values; ++i) {
            numbers.push_back(Value());
        }
        text_ += '<';
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            text_ += std::to_string(numbers[i]);
            text_ += i + 1 == numbers.size() && Chance(3) ? "" : Chance(3) ? "  " : " ";
        }
        Append(Chance(95) ? ">\r\n" : "> x\r\n");
    }

    void KeyRecord() {
        const std::vector<int> used = profile_.UsedRecords();
        const int key = Chance(90) ? used[Below(static_cast<int>(used.size()))] + 1 : Below(kKeyRecordCount + 2);
        const int layer = Chance(90) ? 1 + Below(profile_.layerCount) : Below(kMaxLayers + 2);
        const int values = Chance(10) ? 50 + Below(15) : Below(6);
        Record({key, layer}, values);
    }

    void CardRecord() {
        const int track = Chance(95) ? Below(kCardTrackCount) : 3;
        const int width = Chance(70) ? 2 * kCardSideValues : Below(2 * kCardSideValues + 3);
        Record({track, Flag(), Flag()}, width);
    }

    const ModelProfile& profile_;
    std::mt19937 rng_;
    std::string text_;
};

class ConfigTextProperty : public ::testing::TestWithParam<Model> {};

// The file keeps everything; the keyboard everything but the Enter tick of a track that is off.
// Such tracks are common among the texts, so the one loss is seen, and seen to be the only one.
TEST_P(ConfigTextProperty, RandomHandEditedTextsSurviveSaveAndKeyboard) {
    KeepFreedMemory();
    const ModelProfile& profile = ProfileFor(GetParam());
    HandEditedText texts(profile, 20240102u + static_cast<std::uint32_t>(GetParam()));
    const int count = InputCount();
    const auto start = std::chrono::steady_clock::now();
    int faults = 0;
    int droppedEnterTicks = 0;
    for (int i = 0; i < count; ++i) {
        const std::string text = texts.Next();
        const test::RoundTrip trip = test::FollowRoundTrip(text, profile);
        droppedEnterTicks += trip.droppedEnterTicks;
        if (!trip.fault.empty() && ++faults <= 3) {
            ADD_FAILURE() << "text " << i << ": " << trip.fault << "\n" << text;
        }
    }
    EXPECT_GT(droppedEnterTicks, 0) << "no text kept the Enter tick of a track that is off";
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    std::printf("%s: %d random texts in %.2f s, %d broke the round trip, %d Enter ticks of tracks that are off "
                "kept in the file and dropped by the keyboard\n",
                std::string(profile.modelName).c_str(), count, elapsed.count(), faults, droppedEnterTicks);
}

INSTANTIATE_TEST_SUITE_P(AllModels, ConfigTextProperty, ::testing::ValuesIn(kAllModels),
                         [](const ::testing::TestParamInfo<Model>& param) {
                             return std::string(ProfileFor(param.param).modelName);
                         });

} // namespace
} // namespace kit
