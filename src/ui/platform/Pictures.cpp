#include "ui/platform/Pictures.h"

#include "ui/platform/UiResources.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <future>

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
    PictureEntry{144, "toolbar_new", 32, 32},     PictureEntry{145, "toolbar_open", 32, 32},
    PictureEntry{146, "toolbar_save", 32, 32},    PictureEntry{147, "toolbar_write", 32, 32},
    PictureEntry{148, "toolbar_read", 32, 32},    PictureEntry{149, "toolbar_card", 32, 32},
    PictureEntry{150, "toolbar_help", 32, 32},    PictureEntry{151, "toolbar_quit", 32, 32},
    PictureEntry{152, "key_hover", 44, 50},       PictureEntry{153, "key_normal", 44, 50},
    PictureEntry{167, "key_pressed", 44, 50},     PictureEntry{168, "lock_hover", 26, 20},
    PictureEntry{169, "lock_normal", 26, 20},     PictureEntry{170, "lock_pressed", 26, 20},
    PictureEntry{157, "card", 281, 177},          PictureEntry{177, "decoration", 361, 14},
    PictureEntry{173, "msg_exclamation", 32, 32}, PictureEntry{174, "msg_error", 32, 32},
    PictureEntry{175, "msg_question", 32, 32},    PictureEntry{176, "msg_wait", 32, 32},
};

// Pictures in which the models differ: the dial, the link state and the program icon.
constexpr std::array kSixLayerPictures{
    PictureEntry{158, "dial6_1", 88, 88},      PictureEntry{159, "dial6_2", 88, 88},
    PictureEntry{160, "dial6_3", 88, 88},      PictureEntry{161, "dial6_4", 88, 88},
    PictureEntry{162, "dial6_5", 88, 88},      PictureEntry{163, "dial6_6", 88, 88},
    PictureEntry{164, "link_online", 223, 35}, PictureEntry{165, "link_offline", 222, 35},
};
constexpr std::array kQuillPictures{
    PictureEntry{158, "dial4_1", 88, 88},            PictureEntry{159, "dial4_2", 88, 88},
    PictureEntry{160, "dial4_3", 88, 88},            PictureEntry{161, "dial4_4", 88, 88},
    PictureEntry{164, "link_online_quill", 222, 35}, PictureEntry{165, "link_offline_quill", 222, 35},
};
constexpr int kProgramIconId = 128;

const char* ProgramIconFile(Model model) {
    switch (model) {
    case Model::Brindle: return "app_brindle";
    case Model::Sorrel: return "app_sorrel";
    case Model::Tallow: return "app_tallow";
    case Model::Quill: return "app_quill";
    }
    return "app_tallow";
}

const PictureEntry* Find(int id) {
    const Model model = UiResources::CurrentModel();
    if (id == kProgramIconId) {
        static PictureEntry icon{};
        icon = {kProgramIconId, ProgramIconFile(model), 256, 256};
        return &icon;
    }
    auto search = [id](const auto& table) -> const PictureEntry* {
        for (const auto& entry : table) {
            if (entry.id == id) {
                return &entry;
            }
        }
        return nullptr;
    };
    const PictureEntry* own = model == Model::Quill ? search(kQuillPictures) : search(kSixLayerPictures);
    return own != nullptr ? own : search(kCommonPictures);
}

QImage Render(const QString& file, QSize size) {
    QSvgRenderer renderer(file);
    if (!renderer.isValid() || size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

void KeyOut(QImage& image, QRgb colour) {
    const QRgb opaque = colour | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == opaque) {
                line[x] = 0;
            }
        }
    }
}

// An icon drawn from its SVG at whatever size the window system asks for, when it asks:
// rendering every size at start-up cost more than the rest of the window's set-up.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString file) : file_(std::move(file)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        QSvgRenderer(file_).render(painter, rect);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return QPixmap::fromImage(image);
    }
    QIconEngine* clone() const override { return new SvgIconEngine(file_); }

private:
    QString file_;
};

} // namespace

QString Pictures::FileName(int id) {
    const PictureEntry* entry = Find(id);
    return entry == nullptr ? QString() : QStringLiteral(":/art/%1.svg").arg(QLatin1String(entry->file));
}

QSize Pictures::Size(int id) {
    const PictureEntry* entry = Find(id);
    return entry == nullptr ? QSize() : QSize(entry->width, entry->height);
}

namespace {

QString CacheKey(const QString& file, QRgb transparent) { return QStringLiteral("%1#%2").arg(file).arg(transparent, 6, 16); }

QImage RenderKeyed(const QString& file, QSize size, QRgb transparent) {
    QImage image = Render(file, size);
    if (!image.isNull()) {
        KeyOut(image, transparent);
    }
    return image;
}

// Pictures drawn ahead on a worker thread: file -> image, keyed with white.
std::future<QHash<QString, QImage>>& Prefetched() {
    static std::future<QHash<QString, QImage>> prefetched;
    return prefetched;
}

} // namespace

void Pictures::Prefetch(std::vector<int> ids) {
    std::vector<std::pair<QString, QSize>> work;
    for (int id : ids) {
        if (const QString file = FileName(id); !file.isEmpty()) {
            work.emplace_back(file, Size(id));
        }
    }
    Prefetched() = std::async(std::launch::async, [work = std::move(work)] {
        QHash<QString, QImage> images;
        for (const auto& [file, size] : work) {
            images.insert(CacheKey(file, kTransparentWhite), RenderKeyed(file, size, kTransparentWhite));
        }
        return images;
    });
}

QPixmap Pictures::Load(int id, QRgb transparent) {
    static QHash<QString, QPixmap> cache;
    const QString file = FileName(id);
    if (file.isEmpty()) {
        return {};
    }
    if (auto& prefetched = Prefetched(); prefetched.valid()) {
        const QHash<QString, QImage> images = prefetched.get();
        for (auto it = images.constBegin(); it != images.constEnd(); ++it) {
            cache.insert(it.key(), it.value().isNull() ? QPixmap() : QPixmap::fromImage(it.value()));
        }
    }
    const QString key = CacheKey(file, transparent);
    if (auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    QImage image = RenderKeyed(file, Size(id), transparent);
    QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon Pictures::ProgramIcon() {
    const QString file = FileName(kProgramIconId);
    if (!QSvgRenderer(file).isValid()) {
        return {};
    }
    return QIcon(new SvgIconEngine(file)); // drawn at the size asked for, when it is asked for
}

QIcon Pictures::Icon(int id) {
    const QPixmap pixmap = Load(id);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace kit
