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
    QString kind; // group, text, picture, icon, band, combo, memo, edit, list, button, radio;
                  // check, autoradio, default (ButtonControls.h)
    QRect units;
    QString text;
};

struct DialogTemplate {
    QSize units;
    QStringList flags;
    QString caption; // the window title, when the template gives one
    std::vector<DialogControl> controls;

    const DialogControl* Find(int id) const;
    bool HasFlag(const QString& flag) const { return flags.contains(flag); }

    static std::optional<DialogTemplate> Parse(const QByteArray& text);
    // Template `id` in the interface language and the model's variant, if any.
    static std::optional<DialogTemplate> Load(int id);
};

} // namespace kit
