#pragma once
// A picture chosen by number, drawn at its own size at the control's top-left corner with one
// colour transparent. Picture 0 (or a picture that cannot be loaded) draws nothing.
#include <QColor>
#include <QWidget>

namespace kit {

class CPictureCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CPictureCtrl(QWidget* parent = nullptr);

    // Stores the picture and its transparent colour; repaints only when the picture changes.
    // The control grows to the picture's size so that nothing of it is cut.
    void SetPicture(unsigned pictureId, QRgb transparent = 0xFFFFFF);
    unsigned PictureId() const { return pictureId_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned pictureId_ = 0;
    QRgb transparent_ = 0xFFFFFF;
};

} // namespace kit
