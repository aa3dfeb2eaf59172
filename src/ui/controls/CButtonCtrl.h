#pragma once
// The key button of the main window: one of three faces by state (pressed over hover over
// normal), the caption written over it in white, line by line, vertically centred and 4 px
// from the left. It posts UM_KEY_HOVER on the first mouse move after entering, UM_KEY_LEAVE
// when the mouse leaves and UM_KEY_RBUTTONUP when the right button is pressed and released over
// it, to its window. From the keyboard (it takes the focus by Tab, never by a click), Enter or
// Space clicks it, the menu key or Shift+F10 posts UM_KEY_RBUTTONUP with kMenuFromKeyboard, and
// taking or losing the focus posts UM_KEY_HOVER or UM_KEY_LEAVE as the mouse does.
#include <QAbstractButton>
#include <QPixmap>
#include <QStringList>

#include <cstdint>

namespace kit {

class CButtonCtrl : public QAbstractButton {
    Q_OBJECT
public:
    CButtonCtrl(int controlId, QWidget* parent);

    int ControlId() const { return controlId_; }

    // Loads the normal face; if that fails, loads nothing else and returns false.
    bool SetBitmaps(int normalId, int pressedId, int hoverId);
    QSize NormalSize() const { return normal_.deviceIndependentSize().toSize(); }
    bool HasFaces() const { return !normal_.isNull(); }

    // The caption, lines separated by "\r\n". Kept apart from QAbstractButton::text() so that
    // an "&" in a key name never becomes a keyboard mnemonic.
    void SetCaption(const QString& caption);
    const QString& Caption() const { return caption_; }
    bool MouseInside() const { return mouseInside_; }

    // The lines drawn for a caption when at most maxLines fit: split at "\r\n" (a break at the
    // very start does not split); with more lines than fit, the last one shown is "...".
    static QStringList SplitCaption(const QString& caption, int maxLines);
    // The lines actually drawn on this button, in its current font and size.
    QStringList VisibleLines() const;
    int MaxLines() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const QPixmap& Face() const;
    void Notify(int message, std::intptr_t lParam = 0);

    int controlId_;
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap hover_;
    QString caption_;
    bool mouseInside_ = false;
    bool rightPressed_ = false;
};

} // namespace kit
