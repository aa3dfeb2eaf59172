// Legend sheets drawn as SVG, PDF and PNG: the expected page size and, from the SVG's text,
// the expected captions. Where the bytes go (files, FIFOs, devices, a full disk) is kitctl's
// output path, tested with every other output in tests/tools/KitctlOutputTargetTest.cpp.
#include "print/LegendWriter.h"
#include "print/LegendLayout.h"

#include "model/KeyConfig.h"

#include "support/SampleConfig.h"

#include <gtest/gtest.h>

#include <array>
#include <regex>

namespace kit::print {
namespace {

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
    static const std::regex kTextElement(R"(<text[^>]*>([^<]*)</text>)");
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kTextElement); it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1].str());
    }
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string Bytes(const LegendFile& file) {
    return file.bytes.toStdString();
}

class LegendWriterTest : public ::testing::Test {
protected:
    std::vector<LegendFile> Draw(const std::string& name, std::vector<int> layers,
                                 StringSet strings = StringSet::English) {
        const LegendRequest request{profile_, config_, strings, std::move(layers), kDefaultCellMm, "sample.dat", name};
        return DrawLegend(request);
    }
    std::string DrawOne(const std::string& name, int layer, StringSet strings = StringSet::English) {
        const std::vector<LegendFile> files = Draw(name, {layer}, strings);
        EXPECT_EQ(files.size(), 1u);
        EXPECT_EQ(files.front().path, name);
        return Bytes(files.front());
    }

    const ModelProfile& profile_ = ProfileFor(Model::Tallow);
    const KeyConfig config_ = Sample(profile_);
};

TEST_F(LegendWriterTest, SvgHoldsEachCaptionLineOnAnA4LandscapePage) {
    const std::string svg = DrawOne("sheet.svg", 0);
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
    const auto files = Draw("out/sheet.svg", {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[1].path, "out/sheet-layer2.svg");
    const std::vector<std::string> texts = SvgTexts(Bytes(files[1]));
    for (const char* name : {"Tallow — Layer 2", "z", "L3", "Delay0.5s"}) {
        EXPECT_TRUE(Has(texts, name)) << name;
    }
    EXPECT_FALSE(Has(texts, "LShift"));
}

TEST_F(LegendWriterTest, ChineseNamesForTheLayer) {
    const std::vector<std::string> texts = SvgTexts(DrawOne("zh.svg", 1, StringSet::Chinese));
    // The Chinese name is a run of its own, in the font that has its glyphs.
    EXPECT_TRUE(Has(texts, "第二层"));
}

TEST_F(LegendWriterTest, PdfHasOneA4LandscapePagePerLayer) {
    const auto files = Draw("sheet.pdf", {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(files.size(), 1u) << "one file for every layer";
    const std::string pdf = Bytes(files.front());
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    static const std::regex kMediaBox(R"(/MediaBox \[0 0 (\d+(\.\d+)?) (\d+(\.\d+)?)\])");
    int pages = 0;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), kMediaBox); it != std::sregex_iterator(); ++it) {
        EXPECT_NEAR(std::stod((*it)[1].str()), 841.9, 1); // points
        EXPECT_NEAR(std::stod((*it)[3].str()), 595.3, 1);
        ++pages;
    }
    EXPECT_EQ(pages, 6);
}

TEST_F(LegendWriterTest, PngIsA4LandscapeAt300Dpi) {
    const std::string png = DrawOne("sheet.png", 0);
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

// Stored raw, a page is 8.7 MB (3508 x 2480 grey bytes); compressed, the black-on-white sheet
// takes about a fiftieth. The resolution goes with it, so that a print comes out at cell size.
TEST_F(LegendWriterTest, PngIsCompressedGreyAt300DotsPerInch) {
    const std::string png = DrawOne("sheet.png", 0);
    EXPECT_LT(png.size(), 500'000u) << "stored without compression";
    ASSERT_GE(png.size(), 26u);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 0) << "colour type: grey";
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    // 300 dpi = 11811 dots a metre (0x2e23), both ways, unit metre.
    EXPECT_EQ(png.substr(phys + 4, 9), std::string("\0\0\x2e\x23\0\0\x2e\x23\x01", 9));
}

// The elements of the SVG's <text> elements with this text, with their attributes.
std::vector<std::string> SvgTextElements(const std::string& svg, const std::string& text) {
    const std::regex element("<text[^>]*>" + text + "</text>");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

class LabelledLegendTest : public LegendWriterTest {
protected:
    LabelledLegendTest() {
        labels_.Set(11, 1, "Coffee");    // key 12, unprogrammed
        labels_.Set(0, 1, "Till\nOpen"); // key 1 sends LShift a 1 ' on layer 1
        labels_.Set(0, 3, "咖啡");       // and Caps a \ on layer 3
        labels_.Set(kFirstLockRecord + 1, kEveryLayer, std::string(150, 'W'));
    }

    std::vector<LegendFile> DrawLabelled(const std::string& name, std::vector<int> layers) {
        const LegendRequest request{profile_,
                                    config_,
                                    StringSet::English,
                                    std::move(layers),
                                    kDefaultCellMm,
                                    "sample.dat",
                                    name,
                                    &labels_,
                                    [this](int record, int layer) { cut_.emplace_back(record, layer); }};
        return DrawLegend(request);
    }

    KeyLabels labels_;
    std::vector<std::pair<int, int>> cut_;
};

TEST_F(LabelledLegendTest, ALabelledCellShowsTheLabelTheOthersTheirNames) {
    const auto files = DrawLabelled("sheet.svg", {0, 1, 2});
    ASSERT_EQ(files.size(), 3u);
    const std::vector<std::string> first = SvgTexts(Bytes(files[0]));
    for (const char* text : {"Coffee", "Till", "Open", "L3"}) {
        EXPECT_TRUE(Has(first, text)) << text;
    }
    EXPECT_FALSE(Has(first, "LShift")) << "key 1's names beside its label";
    const std::vector<std::string> second = SvgTexts(Bytes(files[1]));
    EXPECT_FALSE(Has(second, "Coffee")) << "key 12 is labelled on layer 1 only";
    EXPECT_FALSE(Has(second, "Delay0.5s")) << "lock position 2's label stands for its names on every layer";
    EXPECT_TRUE(Has(SvgTexts(Bytes(files[2])), "咖啡"));
}

// A Chinese label asks for the Chinese fonts (the programs' own first, WenQuanYi Micro Hei in its
// place), also on an English sheet; the sheet's English names keep the Latin font.
TEST_F(LabelledLegendTest, AChineseLabelIsSetInTheChineseFontOnAnEnglishSheet) {
    const std::string svg = Bytes(DrawLabelled("sheet.svg", {2}).front());
    const auto chinese = SvgTextElements(svg, "咖啡");
    ASSERT_EQ(chinese.size(), 1u);
    EXPECT_NE(chinese[0].find(R"(font-family="Microsoft YaHei")"), std::string::npos) << chinese[0];
    const auto l3 = SvgTextElements(svg, "L3");
    ASSERT_EQ(l3.size(), 1u);
    EXPECT_NE(l3[0].find(R"(font-family="DejaVu Sans")"), std::string::npos) << l3[0];
}

TEST_F(LabelledLegendTest, EveryLabelCutToFitIsReportedOncePerLayer) {
    const auto files = DrawLabelled("sheet.pdf", {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::pair<int, int>> expected{{kFirstLockRecord + 1, 1}, {kFirstLockRecord + 1, 2},
                                                    {kFirstLockRecord + 1, 3}, {kFirstLockRecord + 1, 4},
                                                    {kFirstLockRecord + 1, 5}, {kFirstLockRecord + 1, 6}};
    EXPECT_EQ(cut_, expected);
}

TEST_F(LegendWriterTest, AnUnknownExtensionIsAnError) {
    EXPECT_THROW(Draw("sheet.jpg", {0}), LegendError);
}

} // namespace
} // namespace kit::print
