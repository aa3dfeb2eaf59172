/*
 * Builds the about box from its dialog template and puts the model profile's texts and the program
 * icon into it. The template has to be built first, because FillIn uses the text already in each
 * label as its pattern and ShowIcon takes the icon's size from the label.
 */
#include "ui/setting/CAboutDlg.h"

#include "model/ModelProfile.h"
#include "res/ResourceIds.h"
#include "ui/platform/Pictures.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"
#include "ui/setting/SettingDialogFrame.h"

#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace kit {
namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The template's texts hold the product, version and date as %1 and %2.
void FillIn(QLabel* label, const QString& first, const QString& second = {}) {
    // A template without this control leaves nothing to fill.
    if (label == nullptr) {
        return;
    }
    // An omitted second value is a null string and selects the form with one placeholder. The form
    // with two replaces both in one pass, so a percent sign in the product name is not taken for a
    // placeholder.
    label->setText(second.isNull() ? label->text().arg(first) : label->text().arg(first, second));
    label->setAlignment(Qt::AlignCenter);
}

void ShowIcon(QLabel* label) {
    if (label == nullptr) {
        return;
    }
    // The shorter side keeps the icon square and inside the label: 48 by 32 gives 32 by 32.
    const int side = std::min(label->width(), label->height());
    label->setPixmap(Pictures::ProgramIcon().pixmap(QSize(side, side), label->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
}

} // namespace

CAboutDlg::CAboutDlg(const ModelProfile& profile, QWidget* parent) : DialogWindow(parent) {
    const DialogTemplate dialogTemplate = BuildFromTemplate(*this, res::about_dialog::kTemplate);
    const QString product = FromView(profile.aboutProduct);
    const bool chinese = UiResources::InterfaceSet() == StringSet::Chinese;
    setWindowTitle(dialogTemplate.caption.arg(product));
    FillIn(ControlAs<QLabel>(res::about_dialog::kVersionLine), product, FromView(profile.aboutVersion));
    FillIn(ControlAs<QLabel>(res::about_dialog::kDateLine),
           FromView(chinese ? profile.aboutDateChinese : profile.aboutDateEnglish));
    ShowIcon(ControlAs<QLabel>(res::about_dialog::kIcon));
}

// With no button to be the default one, Enter closes the box as an OK button would.
void CAboutDlg::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        done(IDOK);
        return;
    }
    DialogWindow::keyPressEvent(event);
}

} // namespace kit
