/*
 * Makes uniquely named folders and removes them on destruction. The derived class points an
 * environment variable at its folder once that exists, and restores the variable before the base
 * destructor deletes the folder.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace kit::test {

namespace fs = std::filesystem;

TempFolder::TempFolder(const fs::path& parent) {
    std::string pattern = (parent / "kit-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern.
    if (::mkdtemp(pattern.data()) == nullptr) { // 0700
        throw std::runtime_error("cannot make a temporary folder in " + parent.string());
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // A test may have closed the folder to check a refusal; it still goes.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

FolderInEnvironment::FolderInEnvironment(std::string variable, const fs::path& parent)
    : TempFolder(parent), variable_(std::move(variable)) {
    if (const char* old = std::getenv(variable_.c_str())) {
        previous_ = old;
        hadPrevious_ = true;
    }
    ::setenv(variable_.c_str(), Path().c_str(), 1);
}

FolderInEnvironment::~FolderInEnvironment() {
    // The flag keeps a variable that was set but empty apart from one that was not set.
    if (hadPrevious_) {
        ::setenv(variable_.c_str(), previous_.c_str(), 1);
    } else {
        ::unsetenv(variable_.c_str());
    }
}

} // namespace kit::test
