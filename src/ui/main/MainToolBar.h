#pragma once
// The toolbar of the main dialog: eight command buttons with a 32 x 32 picture over a caption,
// each 48 x 60 pixels, with tooltips from the string of the command's number.
#include <QToolBar>

#include <functional>

namespace kit {

class MainToolBar : public QToolBar {
    Q_OBJECT
public:
    MainToolBar(QWidget* parent, std::function<void(int command)> onCommand);

    // The tooltip of a command: its string, only the part after the first line break if it
    // has one, at most 79 characters.
    static QString TooltipFor(int command);
};

} // namespace kit
