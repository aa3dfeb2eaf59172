#pragma once
// The keyboard's link state on the main dialog: the link picture and the status text beside it.
class QLabel;

namespace kit {

class CPictureCtrl;

class LinkStatus {
public:
    LinkStatus(CPictureCtrl* picture, QLabel* text);

    void SetOnline(bool online);
    bool Online() const { return online_; }

private:
    CPictureCtrl* picture_;
    QLabel* text_;
    bool online_ = false;
};

} // namespace kit
