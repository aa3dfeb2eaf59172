/*
 * Keeps just a picture number and a colour, and asks Pictures for the image at each paint.
 */
#include "ui/controls/CPictureCtrl.h"

#include "ui/platform/Pictures.h"

#include <QPainter>

namespace kit {

CPictureCtrl::CPictureCtrl(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CPictureCtrl::SetPicture(unsigned pictureId, QRgb transparent) {
    const bool changed = pictureId != pictureId_;
    pictureId_ = pictureId;
    transparent_ = transparent;
    const QSize pictureSize = Pictures::Size(static_cast<int>(pictureId));
    if (pictureSize.isValid()) {
        // Takes the larger value in each dimension, so a smaller picture does not shrink the
        // control: 40 x 60 with a 50 x 50 picture becomes 50 x 60.
        resize(size().expandedTo(pictureSize));
    }
    if (changed) {
        update();
    }
}

void CPictureCtrl::paintEvent(QPaintEvent*) {
    if (pictureId_ == 0) {
        return;
    }
    const QPixmap picture = Pictures::Load(static_cast<int>(pictureId_), transparent_);
    if (!picture.isNull()) {
        QPainter(this).drawPixmap(0, 0, picture);
    }
}

} // namespace kit
