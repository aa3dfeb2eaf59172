/*
 * Builds the key and key-lock buttons from the model profile and keeps both kinds in one array
 * indexed by key record. The constructor first places the buttons, then adds them to the arrow
 * navigation in record order. Records the model lacks stay null, so callers of Button() must
 * expect nullptr. The grid holds plain pointers and does not delete the buttons.
 */
#include "ui/main/KeyGrid.h"

#include "res/ResourceIds.h"
#include "ui/controls/CButtonCtrl.h"
#include "ui/main/KeyTexts.h"
#include "ui/platform/ArrowNavigation.h"
#include "ui/platform/DialogUnits.h"

namespace kit {
namespace {

// A button takes the size of its normal face; without faces it keeps the template's size.
CButtonCtrl* MakeButton(int controlId, QPoint position, QSize templateSize, const int (&faces)[3], QWidget* surface,
                        const std::function<void(int)>& onClicked) {
    auto* button = new CButtonCtrl(controlId, surface);
    // The faces must be set before the next line asks for the normal face's size.
    const bool hasFaces = button->SetBitmaps(faces[0], faces[1], faces[2]);
    button->setGeometry(QRect(position, hasFaces ? button->NormalSize() : templateSize));
    // The callback and the ID are copied into the connection, so the caller's function object need
    // not outlive the constructor. The connection ends with the button.
    QObject::connect(button, &CButtonCtrl::clicked, button, [onClicked, controlId] { onClicked(controlId); });
    return button;
}

} // namespace

KeyGrid::KeyGrid(const ModelProfile& profile, StringSet dialogSet, const DialogUnits& units, QWidget* surface,
                 int yOffset, const std::function<void(int)>& onClicked) {
    const int keyFaces[3] = {res::pictures::kKeyNormal, res::pictures::kKeyPressed, res::pictures::kKeyHover};
    const int lockFaces[3] = {res::pictures::kLockNormal, res::pictures::kLockPressed, res::pictures::kLockHover};
    // The offset is in pixels, so it is added after the dialog units have been converted.
    const QPoint shift(0, yOffset);
    for (int slot : profile.GridSlots()) {
        const DialogPoint at = profile.GridPosition(slot, dialogSet);
        buttons_[static_cast<std::size_t>(slot)] =
            MakeButton(res::main_dialog::kFirstKeyButton + slot, units.Point(at.x, at.y) + shift,
                       units.Size(kKeyButtonUnits, kKeyButtonUnits), keyFaces, surface, onClicked);
    }
    for (int position = 0; position < profile.lockPositions; ++position) {
        const DialogPoint at = profile.LockPosition(position, dialogSet);
        // A lock button has two numbers: position 1 is control 1082 but record 79, the same
        // distance of 1003 as for the grid keys.
        const int record = kFirstLockRecord + position;
        buttons_[static_cast<std::size_t>(record)] =
            MakeButton(res::main_dialog::kFirstLockButton + position, units.Point(at.x, at.y) + shift,
                       units.Size(kLockButtonWidthUnits, kLockButtonHeightUnits), lockFaces, surface, onClicked);
    }
    // The keys are one stop in the Tab order and the arrow keys move over them; each says which
    // key it is (its name follows what it sends, see CTallowKitDlg::refreshKey).
    auto* navigation = new ArrowNavigation(surface);
    for (int k = 0; k < kKeyRecordCount; ++k) {
        if (CButtonCtrl* button = Button(k)) {
            navigation->Add(button);
            // No caption is known yet, so the name reads as an empty key until the key is
            // refreshed.
            button->setAccessibleName(KeyAccessibleName(k, QString()));
            button->setAccessibleDescription(KeyAccessibleDescription(profile, k));
        }
    }
}

CButtonCtrl* KeyGrid::Button(int keyIndex) const {
    // Callers may pass an index outside the records, such as -1, and get nullptr.
    if (keyIndex < 0 || keyIndex >= kKeyRecordCount) {
        return nullptr;
    }
    return buttons_[static_cast<std::size_t>(keyIndex)];
}

} // namespace kit
