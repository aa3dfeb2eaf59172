#pragma once
// The about box: the program's icon, its product name and version, and the date of its last
// update, as the model profile gives them in the interface language. It has no buttons and
// closes through its close box, Esc or Enter.
#include "ui/platform/DialogWindow.h"

namespace kit {

struct ModelProfile;

class CAboutDlg : public DialogWindow {
    Q_OBJECT
public:
    explicit CAboutDlg(const ModelProfile& profile, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kit
