#pragma once
// The parsed arguments of the commands that reach a keyboard, handed from their command lines
// to their work (KeyboardWork.h).
#include <string>
#include <vector>

namespace kit::ctl {

struct DevicesOptions {
    bool json = false;
};

struct ReadOptions {
    std::string output;
    std::string device;
};

struct WriteOptions {
    std::string input;
    std::vector<std::string> devices;
    bool all = false;
    bool readBack = false;
    bool noVerify = false;
    bool ifDifferent = false; // skip a keyboard that holds the image already
    bool json = false;
    std::string backup;           // --backup: where the keyboards' configurations go first
    std::string keptAs = "write"; // what the history says put the configuration there

    // One line per keyboard, as for a fleet, whenever more than one could be meant.
    bool IsFleet() const { return all || devices.size() > 1; }
};

} // namespace kit::ctl
