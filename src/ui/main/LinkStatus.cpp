#include "ui/main/LinkStatus.h"

#include "ui/controls/CPictureCtrl.h"
#include "ui/main/MainIds.h"
#include "ui/platform/UiResources.h"

#include <QLabel>

namespace kit {

LinkStatus::LinkStatus(CPictureCtrl* picture, QLabel* text) : picture_(picture), text_(text) {
    if (text_ != nullptr) {
        text_->setTextFormat(Qt::PlainText);
        text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text_->raise();
    }
    SetOnline(false);
}

void LinkStatus::SetOnline(bool online) {
    online_ = online;
    if (picture_ != nullptr) {
        picture_->SetPicture(online ? main_ids::kOnLinePicture : main_ids::kOffLinePicture);
    }
    if (text_ != nullptr) {
        text_->setText(UiResources::String(online ? main_ids::kOnLineText : main_ids::kOffLineText));
    }
}

} // namespace kit
