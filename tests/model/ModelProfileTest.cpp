/*
 * Compares the profiles of the four models with hand-written figures: counts, the buttons that
 * exist, their places in the English and Chinese dialogs, and texts. Records 0 to 77 belong to
 * grid slots and those from 78 on to lock positions, which ties the counts together. The
 * parameterised test goes through every slot of each model, while the later tests check single
 * positions and texts. A change to a checked figure in a profile has to be matched here.
 */
#include "model/ModelProfile.h"

#include "model/KeyConfig.h"

#include <gtest/gtest.h>

#include <set>

namespace kit {
namespace {

// One model's expected figures, filled in by position: the six counts are all int, so swapping two
// in a row still compiles. The size of missingBelow78 and gridSlots must add up to 78, and
// gridSlots plus locks gives usedRecords.
struct Expected {
    Model model;
    int layers, locks, records, packets, gridSlots, usedRecords;
    std::set<int> missingBelow78; // grid slots that do not exist
};

class ModelProfileTest : public ::testing::TestWithParam<Expected> {};

// Slots 71 to 77 are missing, and so is the last of every six below them: 5, 11 and so on up to
// 65. That is 7 plus 11, which leaves 60 of the 78 slots.
std::set<int> BrindleMissing() {
    std::set<int> missing;
    for (int slot = 0; slot < 78; ++slot) {
        if (slot > 70 || slot % 6 == 5) {
            missing.insert(slot);
        }
    }
    return missing;
}

// Both ends are included, so Range(50, 77) holds 28 slots; a from greater than to gives an empty
// set.
std::set<int> Range(int from, int to) {
    std::set<int> values;
    for (int v = from; v <= to; ++v) {
        values.insert(v);
    }
    return values;
}

TEST_P(ModelProfileTest, CountsAndSlots) {
    const Expected& e = GetParam();
    const ModelProfile& profile = ProfileFor(e.model);
    EXPECT_EQ(profile.layerCount, e.layers);
    EXPECT_EQ(profile.lockPositions, e.locks);
    EXPECT_EQ(profile.recordCount, e.records);
    EXPECT_EQ(profile.packetCount, e.packets);
    EXPECT_EQ(static_cast<int>(profile.GridSlots().size()), e.gridSlots);
    EXPECT_EQ(profile.UsedRecordCount(), e.usedRecords);
    // The loop runs past both ends: -1 is no slot, and 78 and 79 are lock records, which must not
    // pass for grid slots.
    for (int slot = -1; slot < 80; ++slot) {
        const bool exists = slot >= 0 && slot < 78 && e.missingBelow78.count(slot) == 0;
        EXPECT_EQ(profile.HasGridSlot(slot), exists) << slot;
        // A missing slot gets the default point, so no existing button may be placed at that
        // point.
        EXPECT_EQ(profile.GridPosition(slot, StringSet::English) != DialogPoint{}, exists) << slot;
    }
    // With four locks only records 78 to 81 are used, with six 78 to 83.
    for (int keyIndex = 78; keyIndex < 84; ++keyIndex) {
        EXPECT_EQ(profile.IsUsedRecord(keyIndex), keyIndex - 78 < e.locks);
    }
    // Every existing button has its own place in both dialogs.
    for (StringSet dialog : {StringSet::English, StringSet::Chinese}) {
        // The set starts empty for each dialog, as the two may place buttons at the same points.
        // Inserting a point already taken gives false in second, which exposes two slots sharing a
        // place.
        std::set<std::pair<int, int>> places;
        for (int slot : profile.GridSlots()) {
            const DialogPoint p = profile.GridPosition(slot, dialog);
            EXPECT_TRUE(places.insert({p.x, p.y}).second) << slot;
        }
    }
}

// The columns check each other. For Quill, 50 slots and 4 locks make 54 used records, 78 + 4 makes
// 82 records, and 82 * 4 + 4 makes 332 packets; the other three have 84 * 6 + 4 = 508.
INSTANTIATE_TEST_SUITE_P(AllModels, ModelProfileTest,
                         ::testing::Values(Expected{Model::Brindle, 6, 6, 84, 508, 60, 66, BrindleMissing()},
                                           Expected{Model::Sorrel, 6, 6, 84, 508, 76, 82, {36, 37}},
                                           Expected{Model::Tallow, 6, 6, 84, 508, 78, 84, {}},
                                           Expected{Model::Quill, 4, 4, 82, 332, 50, 54, Range(50, 77)}));

TEST(ModelProfileGeometry, PositionsInDialogUnits) {
    struct Case {
        Model model;
        int slot;
        StringSet dialog;
        DialogPoint at;
    };
    // A place does not follow from the slot number: Brindle's slots 0, 2 and 4 share x 388 but
    // have y 92, 220 and 156. Nor does it carry over between models: slot 30 is at x 190 on Sorrel
    // and 173 on Tallow.
    const Case cases[] = {
        {Model::Brindle, 0, StringSet::English, {388, 92}},  {Model::Brindle, 2, StringSet::English, {388, 220}},
        {Model::Brindle, 4, StringSet::English, {388, 156}}, {Model::Brindle, 70, StringSet::Chinese, {21, 156}},
        {Model::Sorrel, 30, StringSet::English, {190, 87}},  {Model::Sorrel, 32, StringSet::English, {173, 143}},
        {Model::Sorrel, 43, StringSet::English, {221, 115}}, {Model::Tallow, 30, StringSet::English, {173, 87}},
        {Model::Tallow, 36, StringSet::English, {205, 87}},  {Model::Tallow, 77, StringSet::Chinese, {390, 227}},
        {Model::Quill, 19, StringSet::English, {148, 199}},  {Model::Quill, 24, StringSet::English, {183, 87}},
        {Model::Quill, 20, StringSet::English, {183, 115}},  {Model::Quill, 23, StringSet::Chinese, {173, 199}},
        {Model::Quill, 49, StringSet::Chinese, {346, 199}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileFor(c.model).GridPosition(c.slot, c.dialog), c.at)
            << ProfileFor(c.model).modelName << " slot " << c.slot;
    }
    const ModelProfile& quill = ProfileFor(Model::Quill);
    EXPECT_EQ(quill.LockPosition(1, StringSet::English), (DialogPoint{92, 57}));
    EXPECT_EQ(quill.LockPosition(3, StringSet::Chinese), (DialogPoint{66, 36}));
    // Quill's lock positions are 0 to 3, so 4 gives the default point.
    EXPECT_EQ(quill.LockPosition(4, StringSet::English), DialogPoint{});
    EXPECT_EQ(quill.DialPosition(StringSet::Chinese), (DialogPoint{13, 33}));
    const ModelProfile& sorrel = ProfileFor(Model::Sorrel);
    EXPECT_EQ(sorrel.LockPosition(5, StringSet::Chinese), (DialogPoint{349, 36}));
    EXPECT_EQ(sorrel.DialPosition(StringSet::English), (DialogPoint{369, 38}));
}

TEST(ModelProfileTexts, NamesFoldersAndVersions) {
    const ModelProfile& quill = ProfileFor(Model::Quill);
    EXPECT_EQ(quill.programName, "QuillKit");
    EXPECT_EQ(quill.dialogCaption, "QuillUSBPro");
    EXPECT_EQ(quill.dataFolder, "QuillU");
    EXPECT_EQ(quill.settingsFolder, "TallowKitPro");
    EXPECT_EQ(quill.manualFileEnglish, "QuillKit Hepl Manual.doc");
    const ModelProfile& sorrel = ProfileFor(Model::Sorrel);
    EXPECT_EQ(sorrel.fileVersion, "2.2.0.1");
    EXPECT_EQ(sorrel.aboutVersion, "V2.2");
    EXPECT_EQ(sorrel.aboutDateEnglish, "2016-08-30");
    EXPECT_EQ(sorrel.aboutDateChinese, "2016-07-30");
    EXPECT_EQ(ProfileFor(Model::Tallow).manualFileChinese, "TallowKit帮助手册.doc");
    EXPECT_EQ(ProfileFor(Model::Brindle).deviceLibrary, "Brindle.dll");
    // Case is ignored but the whole name has to match, so quil finds nothing rather than Quill.
    EXPECT_EQ(ModelFromName("TALLOW"), Model::Tallow);
    EXPECT_EQ(ModelFromName("quill"), Model::Quill);
    EXPECT_EQ(ModelFromName("quil"), std::nullopt);
}

} // namespace
} // namespace kit
