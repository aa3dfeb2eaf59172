#pragma once
// The application object: for the life of the process it owns the one configuration, the
// editing selection and the key name tables, and every window reaches them through it.
#include "model/KeyConfig.h"
#include "model/KeyValueCatalogue.h"
#include "model/ModelProfile.h"

#include <memory>

namespace kit {

class CTallowKitApp {
public:
    explicit CTallowKitApp(const ModelProfile& profile);
    ~CTallowKitApp();
    CTallowKitApp(const CTallowKitApp&) = delete;
    CTallowKitApp& operator=(const CTallowKitApp&) = delete;

    // Resets the configuration, fills the key name tables in the system's default set and
    // then applies the language stored in Language.ini (the tables keep the default set).
    void InitInstance();

    const ModelProfile& profile;
    EditSelection selection;
    KeyConfig& Config() { return *config_; }
    const KeyValueCatalogue& Catalogue() const { return catalogue_; }

private:
    std::unique_ptr<KeyConfig> config_;
    KeyValueCatalogue catalogue_;
};

} // namespace kit
