#pragma once
// Keyboard focus over a set of buttons laid out like the keys of a keyboard: Tab stops at one of
// them (the last one the user moved to), and the arrow keys move to the nearest button in their
// direction. A mouse click never gives these buttons the focus, so clicking behaves as before.
#include <QObject>

#include <vector>

class QAbstractButton;

namespace kit {

class ArrowNavigation : public QObject {
    Q_OBJECT
public:
    explicit ArrowNavigation(QObject* parent) : QObject(parent) {}

    // Adds a button; the first one added is the Tab stop until the user moves.
    void Add(QAbstractButton* button);
    // Makes the first enabled button the Tab stop (after buttons were enabled or disabled).
    void ResetStop();
    QAbstractButton* Stop() const { return stop_; }

    // The nearest enabled, visible button from `from` in the direction of an arrow key, or nullptr.
    QAbstractButton* Nearest(const QAbstractButton* from, int arrowKey) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveStop(QAbstractButton* to);

    std::vector<QAbstractButton*> buttons_;
    QAbstractButton* stop_ = nullptr;
};

} // namespace kit
