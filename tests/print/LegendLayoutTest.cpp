// The sheet's layout for every model: keys one cell each, nothing overlapping, all on the page.
#include "print/LegendLayout.h"

#include "model/KeyConfig.h"

#include <gtest/gtest.h>

namespace kit::print {
namespace {

class LegendLayoutTest : public ::testing::TestWithParam<Model> {};

TEST_P(LegendLayoutTest, EveryKeyAndLockPositionHasOneCellInsideThePage) {
    const ModelProfile& profile = ProfileFor(GetParam());
    for (const double cellMm : {kMinCellMm, kDefaultCellMm, MaxCellMm(profile)}) {
        const LegendLayout layout = LayoutLegend(profile, cellMm);
        ASSERT_EQ(static_cast<int>(layout.cells.size()), profile.UsedRecordCount());
        const QRectF page(QPointF(0, 0), layout.pageMm);
        for (std::size_t i = 0; i < layout.cells.size(); ++i) {
            const LegendCell& cell = layout.cells[i];
            EXPECT_EQ(cell.lock, cell.record >= kFirstLockRecord);
            EXPECT_TRUE(profile.IsUsedRecord(cell.record)) << cell.record;
            if (!cell.lock) {
                EXPECT_NEAR(cell.rect.width(), cellMm, 1e-9);
                EXPECT_NEAR(cell.rect.height(), cellMm, 1e-9);
            }
            EXPECT_TRUE(page.contains(cell.rect)) << cell.record;
            EXPECT_FALSE(cell.rect.intersects(layout.titleMm)) << cell.record;
            for (std::size_t j = i + 1; j < layout.cells.size(); ++j) {
                EXPECT_FALSE(cell.rect.intersects(layout.cells[j].rect))
                    << cell.record << " " << layout.cells[j].record;
            }
        }
    }
}

TEST_P(LegendLayoutTest, TheA4PageTurnsWhenTheSheetIsTooWideAndOversizedCellsAreRefused) {
    const ModelProfile& profile = ProfileFor(GetParam());
    const LegendLayout layout = LayoutLegend(profile, kDefaultCellMm);
    // Ten or more columns of 14 mm cells and their gutters need a landscape page.
    EXPECT_EQ(layout.orientation, QPageLayout::Landscape);
    EXPECT_NEAR(layout.pageMm.width(), 297, 0.5);
    EXPECT_NEAR(layout.pageMm.height(), 210, 0.5);
    EXPECT_EQ(LayoutLegend(profile, 7).orientation, QPageLayout::Portrait);
    EXPECT_THROW(LayoutLegend(profile, 25), LegendError);
    EXPECT_THROW(LayoutLegend(profile, 0), LegendError);
}

// The largest cell is the model's own (the Tallow's wide sheet fits the least) and is what the
// layout takes: a tenth of a millimetre more is refused with the model's range.
TEST_P(LegendLayoutTest, TheLargestCellIsTheModelsAndATenthMoreIsRefusedNamingIt) {
    const ModelProfile& profile = ProfileFor(GetParam());
    const double largest = MaxCellMm(profile);
    EXPECT_GT(largest, kDefaultCellMm);
    EXPECT_LT(largest, 25);
    EXPECT_NO_THROW(LayoutLegend(profile, largest));
    try {
        LayoutLegend(profile, largest + 0.1);
        ADD_FAILURE() << "a cell larger than the page takes";
    } catch (const LegendError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("5 to " + MillimetreText(largest) + " mm for the " + std::string(profile.modelName)),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("A4"), std::string::npos) << message;
    }
}

TEST(LegendLayoutLimits, TheTallowTakesCellsUpToSixteenAndAHalfMillimetres) {
    // The widest sheet: at 20 mm it is 326 x 197 mm, against 277 x 190 mm of room on a landscape
    // A4 page. The help once promised 40 mm for every model.
    EXPECT_DOUBLE_EQ(MaxCellMm(ProfileFor(Model::Tallow)), 16.5);
    EXPECT_DOUBLE_EQ(MaxCellMm(ProfileFor(Model::Quill)), 20);
    EXPECT_EQ(MillimetreText(5), "5");
    EXPECT_EQ(MillimetreText(16.5), "16.5");
}

INSTANTIATE_TEST_SUITE_P(Models, LegendLayoutTest, ::testing::ValuesIn(kAllModels));

} // namespace
} // namespace kit::print
