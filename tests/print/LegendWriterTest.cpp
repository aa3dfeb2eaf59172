// Legend sheets written as SVG, PDF and PNG: the expected page size and, from the SVG's text,
// the expected captions.
#include "print/LegendWriter.h"
#include "print/LegendLayout.h"

#include "model/KeyConfig.h"

#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iterator>
#include <regex>

namespace kit::print {
namespace {

using test::ReadBytes;

// The shared sample (key 1: LShift a 1 ' on layer 1; key 2 switches to layer 3; lock position 2
// sends the half-second delay on layer 2) with 'z' on key 1's layer 2.
KeyConfig Sample(const ModelProfile& profile) {
    KeyConfig config = test::SampleConfig(profile);
    const std::array<KeyValue, 1> z{55};
    config.SetKeySequence(0, 1, z);
    return config;
}

// The texts of the SVG's <text> elements, in order.
std::vector<std::string> SvgTexts(const std::string& svg) {
    static const std::regex text(R"(<text[^>]*>([^<]*)</text>)");
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1].str());
    }
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class LegendWriterTest : public ::testing::Test {
protected:
    std::string File(const std::string& name) const { return folder_.File(name); }

    std::vector<std::string> Write(const std::string& name, std::vector<int> layers,
                                   StringSet strings = StringSet::English) {
        const LegendRequest request{profile_,       config_,      strings,   std::move(layers),
                                    kDefaultCellMm, "sample.dat", File(name)};
        return WriteLegend(request);
    }

    test::TempFolder folder_;
    const ModelProfile& profile_ = ProfileFor(Model::Tallow);
    const KeyConfig config_ = Sample(profile_);
};

TEST_F(LegendWriterTest, SvgHoldsEachCaptionLineOnAnA4LandscapePage) {
    Write("sheet.svg", {0});
    const std::string svg = ReadBytes(File("sheet.svg"));
    std::smatch size;
    ASSERT_TRUE(std::regex_search(svg, size, std::regex(R"(<svg[^>]*width="([\d.]+)mm"[^>]*height="([\d.]+)mm")")));
    EXPECT_NEAR(std::stod(size[1].str()), 297, 0.1); // whole device pixels at 300 dpi
    EXPECT_NEAR(std::stod(size[2].str()), 210, 0.1);
    const std::vector<std::string> texts = SvgTexts(svg);
    EXPECT_TRUE(Has(texts, "Tallow — Layer 1"));
    for (const char* name : {"LShift", "A", "!", "&quot;", "L3", "sample.dat"}) {
        EXPECT_TRUE(Has(texts, name)) << name;
    }
    EXPECT_FALSE(Has(texts, "Z")) << "layer 2's caption on layer 1's sheet";
    EXPECT_FALSE(Has(texts, "Delay0.5s"));
}

TEST_F(LegendWriterTest, AllLayersAsSvgGiveOneFilePerLayerWithThatLayersCaptions) {
    const auto files = Write("sheet.svg", {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[1], File("sheet-layer2.svg"));
    const std::vector<std::string> texts = SvgTexts(ReadBytes(files[1]));
    for (const char* name : {"Tallow — Layer 2", "z", "L3", "Delay0.5s"}) {
        EXPECT_TRUE(Has(texts, name)) << name;
    }
    EXPECT_FALSE(Has(texts, "LShift"));
}

TEST_F(LegendWriterTest, ChineseNamesForTheLayer) {
    Write("zh.svg", {1}, StringSet::Chinese);
    const std::vector<std::string> texts = SvgTexts(ReadBytes(File("zh.svg")));
    // The Chinese name is a run of its own, in the font that has its glyphs.
    EXPECT_TRUE(Has(texts, "第二层"));
}

TEST_F(LegendWriterTest, PdfHasOneA4LandscapePagePerLayer) {
    Write("sheet.pdf", {0, 1, 2, 3, 4, 5});
    const std::string pdf = ReadBytes(File("sheet.pdf"));
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    static const std::regex mediaBox(R"(/MediaBox \[0 0 (\d+(\.\d+)?) (\d+(\.\d+)?)\])");
    int pages = 0;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), mediaBox); it != std::sregex_iterator(); ++it) {
        EXPECT_NEAR(std::stod((*it)[1].str()), 841.9, 1); // points
        EXPECT_NEAR(std::stod((*it)[3].str()), 595.3, 1);
        ++pages;
    }
    EXPECT_EQ(pages, 6);
}

TEST_F(LegendWriterTest, PngIsA4LandscapeAt300Dpi) {
    Write("sheet.png", {0});
    const std::string png = ReadBytes(File("sheet.png"));
    ASSERT_GE(png.size(), 24u);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 3508u); // 297 mm
    EXPECT_EQ(be32(20), 2480u); // 210 mm
}

TEST_F(LegendWriterTest, AnUnknownExtensionOrAnUnwritableFolderIsAnErrorAndWritesNothing) {
    EXPECT_THROW(Write("sheet.jpg", {0}), LegendError);
    EXPECT_THROW(Write("missing/sheet.pdf", {0}), LegendError);
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

TEST_F(LegendWriterTest, ADiskThatFillsUpAtTheLastByteIsAnErrorAndKeepsTheOldSheet) {
    for (const char* name : {"sheet.svg", "sheet.pdf", "sheet.png"}) {
        SCOPED_TRACE(name);
        Write(name, {0});
        const std::string old = ReadBytes(File(name));
        {
            // The same sheet again, with room for all but its last byte.
            const test::FileSizeLimit limit(old.size() - 1);
            ASSERT_TRUE(limit.Ok());
            EXPECT_THROW(Write(name, {0}), LegendError);
        }
        EXPECT_EQ(ReadBytes(File(name)), old);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), std::filesystem::directory_iterator()),
              3)
        << "no temporary file left";
}

} // namespace
} // namespace kit::print
