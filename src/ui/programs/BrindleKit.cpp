// BrindleKit: the programming tool for the Brindle keyboard.
#include "ui/programs/RunProgram.h"

int main(int argc, char** argv) {
    return kit::RunProgram(kit::Model::Brindle, argc, argv);
}
