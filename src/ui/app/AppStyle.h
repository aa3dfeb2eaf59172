#pragma once
// The program's widget style: Fusion, except that the standard icons Fusion reads from image
// files are read when they are first drawn. The menu bar and the toolbar each make an
// overflow arrow button as they are built; it shows only when the bar is too narrow, which
// the fixed-size main window never is, and reading its icon would load every image-format
// plugin at start-up.
#include <QProxyStyle>

namespace kit {

class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit AppStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
};

} // namespace kit
