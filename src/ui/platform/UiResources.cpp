/*
 * Looks up strings and templates in the compiled-in resources, steered by two process-wide
 * variables, the interface set and the model. A string number in one of the two key name ranges is
 * answered from the key catalogue, any other from a tab-separated table. Tables and catalogues are
 * built at first use and kept, while templates are read again at each call. Changing the set or
 * the model affects later lookups; text already handed out stays as it is.
 */
#include "ui/platform/UiResources.h"

#include "res/ResourceIds.h"

#include <QFile>
#include <QHash>

#include <cstdlib>
#include <cstring>

namespace kit {
namespace {

StringSet interfaceSet = StringSet::English;
Model currentModel = Model::Tallow;

const char* LanguageFolder(StringSet set) {
    return set == StringSet::Chinese ? "zh" : "en";
}

// Works in one pass, so an escaped backslash followed by n gives a backslash and an n, not a line
// break. A single backslash at the end of the text is kept.
QString Unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        if (next == u't') {
            out += u'\t';
        } else if (next == u'n') {
            out += u'\n';
        } else if (next == u'r') {
            out += u'\r';
        } else {
            out += next;
        }
    }
    return out;
}

QHash<int, QString> LoadStringTable(StringSet set) {
    QHash<int, QString> table;
    QFile file(QStringLiteral(":/strings/%1.tsv").arg(QLatin1String(LanguageFolder(set))));
    if (!file.open(QIODevice::ReadOnly)) {
        // With an empty table, every lookup in it gives an empty string.
        return table;
    }
    // Has to stay alive through the loop, as the lines are views into it.
    const QString content = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const qsizetype tab = line.indexOf(u'\t');
        // Skips comments, lines without a tab and lines with nothing before it. Only the first tab
        // separates, so later ones belong to the text.
        if (line.startsWith(u'#') || tab <= 0) {
            continue;
        }
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (ok) {
            // If a number occurs twice, the later line wins.
            table.insert(id, Unescape(line.mid(tab + 1)));
        }
    }
    return table;
}

const QHash<int, QString>& StringTable(StringSet set) {
    // The first call loads both languages, whichever was asked for.
    static const QHash<int, QString> kEnglish = LoadStringTable(StringSet::English);
    static const QHash<int, QString> kChinese = LoadStringTable(StringSet::Chinese);
    return set == StringSet::Chinese ? kChinese : kEnglish;
}

const KeyValueCatalogue& Catalogue(StringSet set) {
    static const KeyValueCatalogue kEnglish = KeyValueCatalogue::ForStringSet(StringSet::English);
    static const KeyValueCatalogue kChinese = KeyValueCatalogue::ForStringSet(StringSet::Chinese);
    return set == StringSet::Chinese ? kChinese : kEnglish;
}

QString TemplateVariant(Model model) {
    const std::string_view variant = ProfileFor(model).templateVariant;
    return QString::fromUtf8(variant.data(), static_cast<qsizetype>(variant.size()));
}

} // namespace

void UiResources::SetInterfaceSet(StringSet set) {
    interfaceSet = set;
}
StringSet UiResources::InterfaceSet() {
    return interfaceSet;
}
void UiResources::SetModel(Model model) {
    currentModel = model;
}
Model UiResources::CurrentModel() {
    return currentModel;
}

StringSet UiResources::SystemDefaultSet() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            // The first variable that is not empty decides alone: LC_ALL=C gives English even with
            // LANG=zh_CN.UTF-8.
            return std::strncmp(value, "zh", 2) == 0 ? StringSet::Chinese : StringSet::English;
        }
    }
    return StringSet::English;
}

StringSet UiResources::SetForLanguageId(int languageId) {
    if (languageId == kLanguageEnglish) {
        return StringSet::English;
    }
    if (languageId == kLanguageChinese) {
        return StringSet::Chinese;
    }
    return SystemDefaultSet();
}

QString UiResources::String(int id) {
    return String(id, interfaceSet);
}

QString UiResources::String(int id, StringSet set) {
    const auto& catalogue = Catalogue(set);
    using res::strings::kFirstKeyName, res::strings::kFirstShiftedKeyName;
    // Checked before the table, so a table line with a number in this range has no effect. With
    // the range starting at 1000, string 1005 is keyNames[5].
    if (id >= kFirstKeyName && id < kFirstKeyName + kKeyValueCount) {
        return QString::fromStdString(catalogue.keyNames[static_cast<std::size_t>(id - kFirstKeyName)]);
    }
    if (id >= kFirstShiftedKeyName && id < kFirstShiftedKeyName + kKeyValueCount) {
        return QString::fromStdString(catalogue.shiftedKeyNames[static_cast<std::size_t>(id - kFirstShiftedKeyName)]);
    }
    return StringTable(set).value(id);
}

QByteArray UiResources::Template(const char* kind, int id) {
    const QString folder =
        QStringLiteral(":/%1/%2/").arg(QLatin1String(kind), QLatin1String(LanguageFolder(interfaceSet)));
    // The order gives the preference: for id 102 the model's "102.<variant>.txt" is tried first,
    // then "102.txt". The first file that opens is returned, even if it is empty.
    for (const QString& name :
         {QStringLiteral("%1.%2.txt").arg(id).arg(TemplateVariant(currentModel)), QStringLiteral("%1.txt").arg(id)}) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly)) {
            return file.readAll();
        }
    }
    return {};
}

} // namespace kit
