// TallowKit: the programming tool for the Tallow keyboard.
#include "ui/programs/RunProgram.h"

int main(int argc, char** argv) {
    return kit::RunProgram(kit::Model::Tallow, argc, argv);
}
