/*
 * Finds a layer's display name in string tables embedded as Qt resources. The tables are parsed on
 * the first call and kept, so later calls only index an array.
 */
#include "print/LayerNames.h"

#include "model/KeyConfig.h"
#include "res/ResourceIds.h"

#include <QFile>
#include <QStringList>

#include <array>

namespace kit::print {
namespace {

using Names = std::array<QString, kMaxLayers>;

Names Load(StringSet set) {
    Names names;
    QFile file(set == StringSet::Chinese ? QStringLiteral(":/print/strings/zh.tsv")
                                         : QStringLiteral(":/print/strings/en.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        // The names stay empty for the rest of the run, because the caller keeps this result.
        return names;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith('#')) {
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        bool isNumber = false;
        const int id = line.left(tab).toInt(&isNumber);
        // Skips blank lines and strings with other numbers; the range test also keeps the array
        // index below within bounds.
        if (tab < 0 || !isNumber || id < res::strings::kFirstLayerName ||
            id >= res::strings::kFirstLayerName + kMaxLayers) {
            continue;
        }
        // If a number occurs twice the later line wins. Trimming also removes the carriage return
        // of a CRLF file.
        names[static_cast<std::size_t>(id - res::strings::kFirstLayerName)] =
            QString::fromUtf8(line.mid(tab + 1)).trimmed();
    }
    return names;
}

} // namespace

QString LayerName(int layer, StringSet set) {
    // The first call loads both languages, whichever is asked for.
    static const Names kEnglish = Load(StringSet::English);
    static const Names kChinese = Load(StringSet::Chinese);
    if (layer < 1 || layer > kMaxLayers) {
        return {};
    }
    return (set == StringSet::Chinese ? kChinese : kEnglish)[static_cast<std::size_t>(layer - 1)];
}

} // namespace kit::print
