#pragma once
// The words for the --model option of the command-line tools (kitctl, kitemu): the names they
// accept, listed from the model profiles, and the one message for a name they do not know.
#include "model/ModelProfile.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Every model's name in lower case, in the profiles' order, as words list them: "a, b or c".
std::string ModelNameChoices();

// The option's help: "keyboard model: " and the choices.
std::string ModelOptionHelp();

// The model of `name` (any case), or nullopt with the message for it in `error`:
// "unknown model 'walnut' (expected " and the choices ")".
std::optional<Model> ParseModelName(std::string_view name, std::string& error);

} // namespace kit
