#include "ui/controls/TemplateControls.h"

#include "ui/controls/CEditCtrl.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/platform/ButtonControls.h"
#include "ui/platform/ReportListView.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kit {
namespace {

// A radio button that a click does not tick: only the program sets it (the platform's
// "not automatic" radio button).
class ManualRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // QAbstractButton calls this on a click to change the checked state; the empty body keeps the
    // tick as it was, while the clicked signal still goes out.
    void nextCheckState() override {}
};

QWidget* NewLabel(const DialogControl& control, QWidget* surface, const CommandSink&) {
    auto* label = new QLabel(control.text, surface);
    // By default a label detects the format itself and would render text that looks like HTML as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* NewGroup(const DialogControl& control, QWidget* surface, const CommandSink&) {
    return new QGroupBox(control.text, surface);
}

QWidget* NewPicture(const DialogControl&, QWidget* surface, const CommandSink&) {
    return new CPictureCtrl(surface);
}

QWidget* NewCombo(const DialogControl&, QWidget* surface, const CommandSink&) {
    return new LabelledComboBox(surface);
}

QWidget* NewMemo(const DialogControl&, QWidget* surface, const CommandSink&) {
    auto* memo = new QPlainTextEdit(surface);
    memo->setReadOnly(true);
    // With both bars off, nothing hints at text beyond the edges, so the box must be sized to its
    // text, as FitContentLines does for the main window's content box.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return memo;
}

QWidget* NewList(const DialogControl&, QWidget* surface, const CommandSink&) {
    return new ReportListView(surface);
}

QWidget* NewButton(const DialogControl& control, QWidget* surface, const CommandSink&) {
    auto* button = new QPushButton(control.text, surface);
    button->setAutoDefault(false); // Enter presses no button unless the dialog says so
    return button;
}

QWidget* NewRadio(const DialogControl& control, QWidget* surface, const CommandSink&) {
    auto* radio = new ManualRadioButton(control.text, surface);
    // Radio buttons with the same parent exclude one another by default. The controls all sit
    // directly on the surface, so ticking one would otherwise clear those of other groups too.
    radio->setAutoExclusive(false);
    return radio;
}

QWidget* NewEdit(const DialogControl& control, QWidget* surface, const CommandSink&) {
    auto* edit = new CEditCtrl(control.id, surface);
    // CEditCtrl turns Enter and Space into its double-click message only while it is read-only.
    edit->setReadOnly(true);
    return edit;
}

ControlFactoryTable BuildTable() {
    InstallControlAccessibility(); // before the first control exists
    return {
        {QStringLiteral("group"), NewGroup},
        {QStringLiteral("text"), NewLabel},
        {QStringLiteral("icon"), NewLabel},
        {QStringLiteral("band"), NewLabel},
        {QStringLiteral("picture"), NewPicture},
        {QStringLiteral("combo"), NewCombo},
        {QStringLiteral("memo"), NewMemo},
        {QStringLiteral("list"), NewList},
        {QStringLiteral("button"), NewButton},
        {QStringLiteral("radio"), NewRadio},
        {QStringLiteral("edit"), NewEdit},
        // The self-acting buttons run the dialog's command when clicked.
        {QStringLiteral("check"), CreateButtonControl},
        {QStringLiteral("autoradio"), CreateButtonControl},
        {QStringLiteral("default"), CreateButtonControl},
    };
}

} // namespace

const ControlFactoryTable& TemplateControls() {
    static const ControlFactoryTable kTable = BuildTable();
    return kTable;
}

} // namespace kit
