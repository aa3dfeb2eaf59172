/*
 * Turns the tab-separated text of a dialog template into a DialogTemplate. Load fetches the text
 * by number and hands it to Parse, which goes through it line by line and leaves control lines to
 * ParseControl. A line that fits no known form is dropped alone, but a text without a dialog line
 * gives no template.
 */
#include "ui/platform/DialogTemplate.h"

#include "ui/platform/UiResources.h"

namespace kit {
namespace {

std::optional<DialogControl> ParseControl(const QStringList& fields) {
    if (fields.size() < 7) {
        return std::nullopt;
    }
    int numbers[5] = {};
    // Column 0 holds the word control and column 2 the kind, so these are the ID, x, y, width and
    // height.
    const int columns[5] = {1, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        numbers[i] = fields[columns[i]].toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    return DialogControl{numbers[0], fields[2], QRect(numbers[1], numbers[2], numbers[3], numbers[4]),
                         fields.size() > 7 ? fields[7] : QString()};
}

} // namespace

const DialogControl* DialogTemplate::Find(int id) const {
    for (const auto& control : controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

std::optional<DialogTemplate> DialogTemplate::Parse(const QByteArray& text) {
    DialogTemplate result;
    bool sized = false;
    for (const QString& line : QString::fromUtf8(text).split(u'\n')) {
        if (line.startsWith(u'#') || line.trimmed().isEmpty()) {
            continue;
        }
        const QStringList fields = QString(line).remove(u'\r').split(u'\t');
        if (fields[0] == u"dialog" && fields.size() >= 3) {
            result.units = QSize(fields[1].toInt(), fields[2].toInt());
            result.flags = fields.mid(3);
            // Tabs at the end of the line leave empty fields, which would otherwise count as
            // flags.
            result.flags.removeAll(QString());
            sized = true;
        } else if (fields[0] == u"caption" && fields.size() >= 2) {
            result.caption = fields[1];
        } else if (fields[0] == u"control") {
            if (auto control = ParseControl(fields)) {
                result.controls.push_back(*control);
            }
        }
    }
    if (!sized) {
        return std::nullopt;
    }
    return result;
}

std::optional<DialogTemplate> DialogTemplate::Load(int id) {
    return Parse(UiResources::Template("dialogs", id));
}

} // namespace kit
