/*
 * Compares the compiled pictures pixel by pixel with a fresh rendering of their SVG sources, and
 * checks the size and colour keying of the double density drawings. The parameterised test runs
 * once per model over the numbers from PictureIds. The other tests cover the program icon, keying
 * with a chosen colour and numbers that have no picture. The current model is global state in
 * UiResources that decides which file a number stands for, so tests set it before loading and put
 * Tallow back afterwards.
 */
#include "ui/platform/Pictures.h"
#include "ui/platform/UiResources.h"

#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <utility>

namespace kit::test {
namespace {

constexpr int kProgramIcon = 128;

// Every picture number a model's program draws: toolbar, key faces, lock faces, card,
// decoration, message icons (shared), then the dial positions and link states (per model).
std::vector<int> PictureIds(Model model) {
    std::vector<int> ids{144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 157,
                         167, 168, 169, 170, 173, 174, 175, 176, 177, 164, 165};
    // Dial pictures are numbered from 158: the Quill has 158 to 161, the other models 158 to 163.
    const int dialPositions = model == Model::Quill ? 4 : 6;
    for (int i = 0; i < dialPositions; ++i) {
        ids.push_back(158 + i);
    }
    return ids;
}

// The artwork source as the window would have drawn it at run time: its SVG at its own
// size, white keyed out.
QImage DrawnFromSource(const QString& compiledFile, QSize size) {
    // Takes the bare name between the last slash and the first dot after it:
    // ":/art/app_tallow.png" would give "app_tallow".
    const QString name = compiledFile.section(u'/', -1).section(u'.', 0, 0);
    QSvgRenderer renderer(QStringLiteral(KIT_ART_SOURCE_DIR "/%1.svg").arg(name));
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so whatever the SVG leaves unpainted has to be cleared
    // first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only fully opaque pure white is removed. Off-white pixels from smoothed edges stay,
            // so the compiled drawing must keep them as well.
            if (image.pixel(x, y) == 0xFFFFFFFFu) {
                image.setPixel(x, y, 0);
            }
        }
    }
    return image;
}

// Takes the colour without regard to its alpha and looks for it at full opacity; a
// half-transparent pixel of the same colour does not count.
bool HasOpaque(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == (colour | 0xFF000000u)) {
                return true;
            }
        }
    }
    return false;
}

class PicturesOfModel : public ::testing::TestWithParam<Model> {
protected:
    void SetUp() override { UiResources::SetModel(GetParam()); }
    void TearDown() override { UiResources::SetModel(Model::Tallow); }
};

TEST_P(PicturesOfModel, CompiledDrawingsMatchTheirSourcesAtBothDensities) {
    for (int id : PictureIds(GetParam())) {
        const QSize size = Pictures::Size(id);
        const QImage normal = Pictures::LoadImage(id, 1);
        ASSERT_FALSE(normal.isNull()) << id;
        EXPECT_EQ(normal.size(), size) << id;
        EXPECT_EQ(normal.devicePixelRatio(), 1.0) << id;
        // QImage's comparison includes size and format, so the loaded image must be ARGB32 like
        // the rendered one, besides matching in each pixel.
        EXPECT_EQ(normal, DrawnFromSource(Pictures::FileName(id), size)) << id;

        const QImage dense = Pictures::LoadImage(id, 2);
        ASSERT_FALSE(dense.isNull()) << id;
        // Twice the pixels each way at a pixel ratio of 2: a 30 by 20 picture has 60 by 40 pixels
        // and still takes up 30 by 20 in the window.
        EXPECT_EQ(dense.size(), size * 2) << id;
        EXPECT_EQ(dense.deviceIndependentSize().toSize(), size) << id;
        // The dense drawing is not compared with its source; this checks that its white was keyed
        // out too.
        EXPECT_FALSE(HasOpaque(dense, kTransparentWhite)) << id;

        // The screens here are 1x: the window draws the 1x drawing.
        const QPixmap shown = Pictures::Load(id);
        EXPECT_EQ(shown.size(), size) << id;
        const QImage shownImage = shown.toImage(); // premultiplied, as the window draws it
        // Premultiplying rounds colour values, so the 1x image is converted to the pixmap's format
        // and not the other way round, which could differ in translucent pixels.
        EXPECT_TRUE(shownImage == normal.convertToFormat(shownImage.format())) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, PicturesOfModel,
                         ::testing::Values(Model::Brindle, Model::Sorrel, Model::Tallow, Model::Quill));

TEST(Pictures, ProgramIconIsTheModelsOwnAndDrawsAtAnySize) {
    const std::pair<Model, const char*> cases[] = {
        {Model::Brindle, ":/art/app_brindle.png"},
        {Model::Sorrel, ":/art/app_sorrel.png"},
        {Model::Tallow, ":/art/app_tallow.png"},
        {Model::Quill, ":/art/app_quill.png"},
    };
    for (const auto& [model, file] : cases) {
        // Must come before the lookups below, since the same icon number leads to a different file
        // for each model.
        UiResources::SetModel(model);
        EXPECT_EQ(Pictures::FileName(kProgramIcon), QString::fromUtf8(file));
        const QIcon icon = Pictures::ProgramIcon();
        ASSERT_FALSE(icon.isNull()) << file;
        // At 256 by 256 the icon must equal the file itself, without scaling.
        EXPECT_EQ(icon.pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32),
                  QImage(QString::fromUtf8(file)).convertToFormat(QImage::Format_ARGB32))
            << file;
        EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32)) << file;
    }
    UiResources::SetModel(Model::Tallow);
}

TEST(Pictures, KeysOutTheColourAskedForAndNothingElse) {
    UiResources::SetModel(Model::Tallow);
    const QImage plain = Pictures::LoadImage(157, 1);
    // Sampled at the centre of the picture; the mask strips the alpha, leaving a plain RGB value
    // to key with.
    const QRgb corner = plain.pixel(plain.width() / 2, plain.height() / 2) & 0xFFFFFFu; // an opaque colour of the card
    // If the sampled pixel were translucent and its colour opaque nowhere, nothing would be keyed
    // and the loop below would prove nothing.
    ASSERT_TRUE(HasOpaque(plain, corner));
    const QPixmap keyed = Pictures::Load(157, corner);
    const QImage keyedImage = keyed.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb expected = plain.pixel(x, y) == (corner | 0xFF000000u) ? 0u : plain.pixel(x, y);
            // Asserted so that the first wrong pixel ends the test, not one failure for each
            // pixel.
            ASSERT_EQ(keyedImage.pixel(x, y), expected) << x << "," << y;
        }
    }
    // Keyed with another colour the cached white-keyed picture is not handed out.
    EXPECT_NE(Pictures::Load(157).toImage().convertToFormat(QImage::Format_ARGB32), keyedImage);
}

TEST(Pictures, UnknownNumbersGiveNothing) {
    // 143 and 178 lie just outside the range of drawn pictures, 144 to 177, and 154 falls in a gap
    // within it.
    for (int id : {0, 143, 154, 178, 1102}) {
        EXPECT_TRUE(Pictures::FileName(id).isEmpty()) << id;
        EXPECT_FALSE(Pictures::Size(id).isValid()) << id;
        EXPECT_TRUE(Pictures::Load(id).isNull()) << id;
        EXPECT_TRUE(Pictures::Icon(id).isNull()) << id;
    }
    UiResources::SetModel(Model::Quill);
    // 162 is the fifth position, 158 + 4, which the other models have; the number is therefore
    // refused by model and not in general.
    EXPECT_TRUE(Pictures::Load(162).isNull()); // the Quill's dial has four positions
    UiResources::SetModel(Model::Tallow);
}

} // namespace
} // namespace kit::test
