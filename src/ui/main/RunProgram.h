#pragma once
// The whole program for one keyboard model: the four programs' main() only pass their model.
#include "model/ModelProfile.h"

namespace kit {

int RunProgram(Model model, int argc, char** argv);

// Style, dialog font (9-point Microsoft YaHei, or WenQuanYi Micro Hei where it is missing)
// and palette, for the program and for the tools that render its windows.
void SetUpAppearance();

} // namespace kit
