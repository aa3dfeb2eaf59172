// SorrelKit: the programming tool for the Sorrel keyboard.
#include "ui/programs/RunProgram.h"

int main(int argc, char** argv) {
    return kit::RunProgram(kit::Model::Sorrel, argc, argv);
}
