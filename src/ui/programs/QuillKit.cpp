// QuillKit: the programming tool for the Quill keyboard.
#include "ui/programs/RunProgram.h"

int main(int argc, char** argv) {
    return kit::RunProgram(kit::Model::Quill, argc, argv);
}
