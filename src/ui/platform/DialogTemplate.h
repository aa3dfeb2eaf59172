#pragma once
// A dialog template from res/dialogs: the client size in dialog units and the fixed controls.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kit {

struct DialogControl {
    int id = 0;
    QString kind; // group, text, picture, icon, band, combo, memo, edit; button, default, check, radio
    QRect units;
    QString text;
};

struct DialogTemplate {
    QSize units;
    QStringList flags;
    QString caption; // from a "caption<TAB>text" line; may hold %1 for the owner to fill in
    std::vector<DialogControl> controls;

    const DialogControl* find(int id) const;
    bool hasFlag(const QString& flag) const { return flags.contains(flag); }

    static std::optional<DialogTemplate> Parse(const QByteArray& text);
    // Template `id` in the interface language and the model's variant, if any.
    static std::optional<DialogTemplate> Load(int id);
};

} // namespace kit
