#pragma once
// The program's widget style: Fusion, drawn the same, with two of Fusion's image reads made
// cheaper at start-up.
// - The menu bar and the toolbar each make an overflow arrow button as they are built; it
//   shows only when the bar is too narrow, which the fixed-size main window never is. Its
//   icon is read when it is first drawn.
// - Fusion reads its group box frame picture without naming the format, which makes Qt load
//   every image-format plugin (SVG, JPEG, GIF, ICO and their libraries) to ask each whether
//   it knows the file. Here the same picture is read as the PNG it is, and drawn to the same
//   pixels with less work (see DrawGroupBoxFrame). The window tests compare both with Fusion.
// - On a dark palette, radio circles and check boxes get an outline that shows on the window
//   (Fusion's is darker than the window); on a light one they are Fusion's.
#include <QColor>
#include <QPixmap>
#include <QProxyStyle>

namespace kit {

class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit AppStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    void DrawGroupBoxFrame(const QStyleOption& option, QPainter* painter, const QWidget* widget) const;

    mutable QPixmap groupBoxFrame_;
    mutable QColor groupBoxFill_;
};

} // namespace kit
