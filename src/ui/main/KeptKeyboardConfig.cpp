/*
 * Serialises the dialog's current configuration and stores it under the profile and the identity
 * of the keyboard last used, so it must run after a transfer's values have reached the
 * configuration.
 */
#include "ui/main/KeptKeyboardConfig.h"

#include "device/DeviceTransport.h"
#include "file/ConfigText.h"
#include "file/KeptConfigStore.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/device/CTallowInterface.h"
#include "ui/main/CTallowKitDlg.h"

namespace kit {

void KeepKeyboardConfig(CTallowKitDlg& dialog, std::string_view what) {
    CTallowInterface& library = dialog.DeviceInterface();
    const std::string selector = library.LastDevice();
    // Without a last device there is no identity to file the bytes under.
    if (selector.empty()) {
        return;
    }
    const std::string identity = IdentityOf(library.Devices(), selector);
    CTallowKitApp& app = dialog.App();
    const std::string bytes =
        ConfigFileBytes(FormatConfigText(app.Config(), app.profile, IdentityFileName(identity) + ".dat"));
    std::string ignored; // the user asked for a transfer, not for this: a failure stays unseen
    KeptConfigStore(KeptConfigStore::DefaultRoot()).Keep(app.profile, identity, bytes, what, ignored);
}

} // namespace kit
