#pragma once
// A key of an on-screen keyboard: a key cap picture stretched to the button's size (corners and
// front band kept, the middle stretched), one face per state (unavailable, pressed, hover,
// normal), and the legend centred on the top face, line by line, in white. With the focus,
// Enter presses it as Space does.
#include <QAbstractButton>
#include <QString>

namespace kit {

class CKeyCapCtrl : public QAbstractButton {
    Q_OBJECT
public:
    CKeyCapCtrl(int controlId, const QString& legend, QWidget* parent);

    int ControlId() const { return controlId_; }
    const QString& Legend() const { return legend_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int FacePicture() const;

    int controlId_;
    QString legend_;
    bool mouseInside_ = false;
};

} // namespace kit
