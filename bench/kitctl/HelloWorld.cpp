// The yardstick for kitctl's own start-up: the smallest C++ program that prints a line, built
// the same way (scripts/bench-kitctl-start).
#include <iostream>

int main() {
    std::cout << "Hello, world\n";
    return 0;
}
