#pragma once
// What another local user can plant where an output is to go, and whether a writer may go
// through it: the table every writer of the product is checked against. In a shared folder
// (anyone may write it, sticky bit, as /tmp) a link owned neither by us nor by the folder's
// owner is not followed, nor is another user's FIFO written into; everywhere else a link is
// followed as ever. The other user is nobody (kUnprivilegedId); giving a link to them takes
// root, so without root the tests skip (SkipReason).
#include "TempFolder.h"

#include <functional>
#include <string>
#include <vector>

namespace kit::test {

// A private folder holding the victim (a file of ours that a planted link points to) and the
// folders to plant in: shared/ (sticky, anyone may write, ours), othersShared/ (the same, but
// the other user's), open/ (anyone may write, no sticky bit) and sticky/ (sticky, only we may
// write).
class PlantingFolders {
public:
    explicit PlantingFolders(const std::string& victimBytes = kVictimBytes);

    // Empty when links can be given to another user here; otherwise why the tests skip.
    static std::string SkipReason();

    std::string Victim() const { return root_.File("victim"); }
    std::string In(const std::string& folder, const std::string& name) const { return root_.File(folder + "/" + name); }
    const std::filesystem::path& Root() const { return root_.Path(); }

    static inline const std::string kVictimBytes = "someone else's file";

private:
    TempFolder root_;
};

struct PlantedCase {
    const char* what;
    // Plants the output's path (its name ends in extension) and returns it.
    std::function<std::string(const PlantingFolders&, const std::string& extension)> plant;
    bool refused;      // nothing may be written: the victim and what was planted stay as they are
    bool fifo = false; // what was planted is a FIFO (it has no victim behind it)
};

// The kinds of planted target and owner.
std::vector<PlantedCase> PlantedCases();

// How gtest names a case.
inline std::string CaseName(const PlantedCase& c) {
    return c.what;
}

} // namespace kit::test
