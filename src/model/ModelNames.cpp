/*
 * Turns a model name into a Model and builds the help and error texts from kAllModels, so both
 * list the same names.
 */
#include "model/ModelNames.h"

#include <cctype>

namespace kit {

std::string ModelNameChoices() {
    std::string choices;
    for (std::size_t i = 0; i < kAllModels.size(); ++i) {
        if (i > 0) {
            // With four models, i = 3 gives i + 1 == 4, so " or " precedes the last name.
            choices += i + 1 == kAllModels.size() ? " or " : ", ";
        }
        for (const char c : ProfileFor(kAllModels[i]).modelName) {
            choices += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return choices;
}

std::string ModelOptionHelp() {
    return "keyboard model: " + ModelNameChoices();
}

std::optional<Model> ParseModelName(std::string_view name, std::string& error) {
    const std::optional<Model> model = ModelFromName(name);
    // On success error keeps whatever it held, so callers must test the result, not the text.
    if (!model) {
        error = "unknown model '" + std::string(name) + "' (expected " + ModelNameChoices() + ")";
    }
    return model;
}

} // namespace kit
