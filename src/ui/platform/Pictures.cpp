#include "ui/platform/Pictures.h"

#include "res/ResourceIds.h"
#include "ui/platform/UiResources.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace kit {
namespace {

struct PictureEntry {
    int id;
    const char* file;
    int width;
    int height;
};

// Pictures shared by the four programs.
constexpr std::array kCommonPictures{
    PictureEntry{144, "toolbar_new", 32, 32},
    PictureEntry{145, "toolbar_open", 32, 32},
    PictureEntry{146, "toolbar_save", 32, 32},
    PictureEntry{147, "toolbar_write", 32, 32},
    PictureEntry{148, "toolbar_read", 32, 32},
    PictureEntry{149, "toolbar_card", 32, 32},
    PictureEntry{150, "toolbar_help", 32, 32},
    PictureEntry{151, "toolbar_quit", 32, 32},
    PictureEntry{152, "key_hover", 44, 50},
    PictureEntry{153, "key_normal", 44, 50},
    PictureEntry{167, "key_pressed", 44, 50},
    PictureEntry{168, "lock_hover", 26, 20},
    PictureEntry{169, "lock_normal", 26, 20},
    PictureEntry{170, "lock_pressed", 26, 20},
    PictureEntry{157, "card", 281, 177},
    PictureEntry{177, "decoration", 361, 14},
    PictureEntry{173, "msg_exclamation", 32, 32},
    PictureEntry{174, "msg_error", 32, 32},
    PictureEntry{175, "msg_question", 32, 32},
    PictureEntry{176, "msg_wait", 32, 32},
    PictureEntry{182, "board_key_normal", 20, 24},
    PictureEntry{183, "board_key_hover", 20, 24},
    PictureEntry{184, "board_key_pressed", 20, 24},
    PictureEntry{185, "board_key_disabled", 20, 24},
};

// The pictures in which the models differ (the dial, the link state and the program icon) are
// the model profile's; their names are string literals, so data() ends in a NUL.
std::optional<PictureEntry> ModelPictureEntry(int id, const ModelProfile& profile) {
    const auto entry = [id](const ModelPicture& picture) {
        return PictureEntry{id, picture.name.data(), picture.width, picture.height};
    };
    const int dial = id - res::pictures::kFirstDial;
    if (dial >= 0 && dial < static_cast<int>(profile.dialPictures.size())) {
        return entry(profile.dialPictures[static_cast<std::size_t>(dial)]);
    }
    if (id == res::pictures::kOnLine) {
        return entry(profile.linkOnline);
    }
    if (id == res::pictures::kOffLine) {
        return entry(profile.linkOffline);
    }
    if (id == res::pictures::kProgramIcon) {
        return entry(profile.programIcon);
    }
    return std::nullopt;
}

const PictureEntry* Find(int id) {
    // The entry handed out for a model's picture; read before the next call.
    static PictureEntry own{};
    if (const auto entry = ModelPictureEntry(id, ProfileFor(UiResources::CurrentModel()))) {
        own = *entry;
        return &own;
    }
    if (id >= res::pictures::kFirstDial && id < res::pictures::kOnLine) {
        return nullptr; // a dial of a layer the model does not have
    }
    for (const auto& entry : kCommonPictures) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

void KeyOut(QImage& image, QRgb colour) {
    const QRgb opaque = colour | 0xFF000000u;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] == opaque) {
                line[x] = 0;
            }
        }
    }
}

// With the format named and detection off, Qt's image reader goes straight to its own PNG
// reader; otherwise it loads every image-format plugin to ask each whether it knows "png".
QImage ReadPng(const QString& file) {
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// An icon read from its PNG only when it is first drawn: QIcon reads a file as soon as it is
// added, and the window system may never ask for the program icon. Sizes above the 1x
// drawing's come from the 2x drawing.
class LazyIconEngine : public QIconEngine {
public:
    LazyIconEngine(QString normalFile, QString denseFile)
        : normalFile_(std::move(normalFile)), denseFile_(std::move(denseFile)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const QImage& image = Source(rect.size() * painter->device()->devicePixelRatio());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, image);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QImage& image = Source(size);
        if (image.isNull()) {
            return {};
        }
        return QPixmap::fromImage(
            image.size() == size ? image : image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QIconEngine* clone() const override { return new LazyIconEngine(normalFile_, denseFile_); }

private:
    const QImage& Source(QSize size) {
        if (normal_.isNull()) {
            normal_ = ReadPng(normalFile_);
        }
        if (size.width() > normal_.width() || size.height() > normal_.height()) {
            if (dense_.isNull()) {
                dense_ = ReadPng(denseFile_);
            }
            if (!dense_.isNull()) {
                return dense_;
            }
        }
        return normal_;
    }

    QString normalFile_;
    QString denseFile_;
    QImage normal_;
    QImage dense_;
};

// Where any screen is dense enough to show the 2x drawings.
int ScreenScale() {
    return qApp != nullptr && qApp->devicePixelRatio() > 1.0 ? 2 : 1;
}

} // namespace

QString Pictures::FileName(int id, int scale) {
    const PictureEntry* entry = Find(id);
    if (entry == nullptr) {
        return {};
    }
    const QLatin1String name(entry->file);
    return scale == 1 ? QStringLiteral(":/art/%1.png").arg(name)
                      : QStringLiteral(":/art/%1@%2x.png").arg(name).arg(scale);
}

QSize Pictures::Size(int id) {
    const PictureEntry* entry = Find(id);
    return entry == nullptr ? QSize() : QSize(entry->width, entry->height);
}

QImage Pictures::LoadImage(int id, int scale, QRgb transparent) {
    const QString file = FileName(id, scale);
    if (file.isEmpty()) {
        return {};
    }
    // The reader gives a PNG without transparency as RGB32, in which a cleared pixel is black.
    QImage image = ReadPng(file).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        return {};
    }
    image.setDevicePixelRatio(scale);
    KeyOut(image, transparent);
    return image;
}

QPixmap Pictures::Load(int id, QRgb transparent) {
    // Keyed by the artwork's name (a string constant of the tables), the scale and the colour:
    // the key grid asks for the same three faces 84 times as the window is built.
    using Key = std::tuple<const char*, int, QRgb>;
    static std::map<Key, QPixmap> cache;
    const PictureEntry* entry = Find(id);
    if (entry == nullptr) {
        return {};
    }
    const int scale = ScreenScale();
    const Key key{entry->file, scale, transparent};
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    const QImage image = LoadImage(id, scale, transparent);
    QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    cache.emplace(key, pixmap);
    return pixmap;
}

QIcon Pictures::ProgramIcon() {
    const QString file = FileName(res::pictures::kProgramIcon);
    if (!QFile::exists(file)) {
        return {};
    }
    return QIcon(new LazyIconEngine(file, FileName(res::pictures::kProgramIcon, 2)));
}

QIcon Pictures::Icon(int id) {
    const QPixmap pixmap = Load(id);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace kit
