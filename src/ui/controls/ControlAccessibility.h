#pragma once
// What a screen reader is told about two kinds of control where Qt's own description differs
// from what the screen shows:
// - a radio button that is not auto-exclusive (one only the program sets) is still drawn as a
//   radio button, but Qt describes it as a check box: every radio button is described as one;
// - on Linux, Qt names a combo box by its current value, so a screen reader announces the value
//   twice and never the label beside the box. A LabelledComboBox is named by its accessible
//   name (set from its label) and gives its current value as its value.
#include <QComboBox>

namespace kit {

class LabelledComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// Installs the descriptions above for every control created from now on; safe to call again.
void InstallControlAccessibility();

} // namespace kit
