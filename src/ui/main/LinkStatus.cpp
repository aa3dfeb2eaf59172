/*
 * Shows one on-line flag in two widgets, a picture and a text label, either of which may be null
 * and is then skipped.
 */
#include "ui/main/LinkStatus.h"

#include "res/ResourceIds.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/platform/UiResources.h"

#include <QLabel>

namespace kit {

LinkStatus::LinkStatus(CPictureCtrl* picture, QLabel* text) : picture_(picture), text_(text) {
    if (text_ != nullptr) {
        text_->setTextFormat(Qt::PlainText);
        text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text_->raise();
    }
    // Brings both widgets into line with the initial off-line state, which the member's default
    // value alone would not draw.
    SetOnline(false);
}

void LinkStatus::SetOnline(bool online) {
    online_ = online;
    if (picture_ != nullptr) {
        picture_->SetPicture(online ? res::pictures::kOnLine : res::pictures::kOffLine);
    }
    if (text_ != nullptr) {
        text_->setText(UiResources::String(online ? res::strings::kOnLineText : res::strings::kOffLineText));
    }
}

} // namespace kit
