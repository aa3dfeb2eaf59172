#pragma once
// The configurations each keyboard has held, kept so that one can be put back: after every
// verified write and every read (the windows' and kitctl's), the configuration the keyboard then
// holds is saved as a configuration file in the user's state folder,
// $XDG_STATE_HOME/keyboardkit/<model>/<identity>/ (~/.local/state/keyboardkit/... without it),
// one folder per keyboard by its stable identity (DeviceInfo::identity). Each folder keeps a
// bounded number, the oldest removed first; one the same as the newest kept is not kept again.
// Files are written with the one atomic writer, so a crash leaves whole files only. Standard
// library and POSIX only.
#include "model/ModelProfile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct KeptConfig {
    std::string path; // the configuration file
    std::string when; // "2027-01-01 01:22:33" (UTC), from its name
    std::string what; // what put it on the keyboard: "write", "read", "restore"
};

class KeptConfigStore {
public:
    static constexpr std::size_t kDefaultLimit = 20;

    // $XDG_STATE_HOME/keyboardkit (an absolute XDG_STATE_HOME only), else
    // $HOME/.local/state/keyboardkit; empty when neither is set.
    static std::string DefaultRoot();

    explicit KeptConfigStore(std::string root, std::size_t limit = kDefaultLimit)
        : root_(std::move(root)), limit_(limit) {}

    // The folder of one keyboard's configurations: <root>/<model, lower case>/<identity>.
    std::string FolderFor(const ModelProfile& profile, const std::string& identity) const;

    // Keeps fileBytes (a configuration file as Save writes it) for the keyboard; what says what
    // put it there (one word). False with the reason in error when it could not be kept whole.
    bool Keep(const ModelProfile& profile, const std::string& identity, std::string_view fileBytes,
              std::string_view what, std::string& error) const;

    // The kept configurations of the keyboard, newest first.
    std::vector<KeptConfig> List(const ModelProfile& profile, const std::string& identity) const;

private:
    std::string root_;
    std::size_t limit_;
};

// A name that a file or folder can carry for an identity or selector, one to one: "serial:AB12"
// becomes "serial-AB12", "usb:1-2.4" "usb-1-2.4"; after the prefix every byte but letters,
// digits, '.', '_' and '-' is written %XX.
std::string IdentityFileName(std::string_view identity);

} // namespace kit
