#pragma once
// The key buttons of the main dialog: one per grid slot that the model has (control 1003 + slot)
// and one per key-lock position (control 1081 + position), placed from the model profile.
// Key record k is the button with control ID 1003 + k.
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <QObject>

#include <array>
#include <functional>

class QWidget;

namespace kit {

class CButtonCtrl;
class DialogUnits;

class KeyGrid {
public:
    // Creates the buttons on `surface`, yOffset pixels below the template's coordinates.
    KeyGrid(const ModelProfile& profile, StringSet dialogSet, const DialogUnits& units, QWidget* surface, int yOffset,
            const std::function<void(int controlId)>& onClicked);

    // The button of key record k, or nullptr when the model has no such key.
    CButtonCtrl* Button(int keyIndex) const;

private:
    std::array<CButtonCtrl*, kKeyRecordCount> buttons_{};
};

} // namespace kit
