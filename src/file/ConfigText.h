#pragma once
// The configuration text file: a writer and a lenient reader that never refuses its input.
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
using LocalClock = std::function<LocalTime()>;
LocalTime SystemLocalTime();

// The whole file as text, every line ending in CR LF, without the final 0x00 byte.
// fileName is the name without folder, as the "* @file" line shows it; what would break that
// line or read as a record is shown as '?' (HeaderFileName).
std::string FormatConfigText(const KeyConfig& config, const ModelProfile& profile, std::string_view fileName,
                             const LocalClock& clock = SystemLocalTime);

// The bytes a saved file holds: the text followed by one 0x00 byte.
std::string ConfigFileBytes(std::string_view text);

// What Open reads: the file's bytes up to the first 0x00.
std::string_view TextUpToNull(std::string_view bytes);

// Something the reader skipped, cut or could not fully use. Line and column are 1-based and
// point at the record's '<' (or at the text it concerns); a line ends at LF, CR LF or a lone
// CR, and the column counts bytes.
struct ParseIssue {
    int line = 0;
    int column = 0;
    std::string reason;
};

using KeyLoadedCallback = std::function<void(int keyIndex)>;
using ParseIssueSink = std::function<void(const ParseIssue&)>;

// Reads the text into a working copy and applies it to config at the end; calls onKeyLoaded
// for every used key record in increasing keyIndex, right after storing it. When onIssue is
// given, it is called at once, in text order, for every record that was skipped, cut or not
// fully used; nothing is kept, so a text full of such records costs no memory for them.
void ParseConfigText(std::string_view text, const ModelProfile& profile, KeyConfig& config,
                     const KeyLoadedCallback& onKeyLoaded, const ParseIssueSink& onIssue);

// The same; when issues is given, every issue is appended to it.
void ParseConfigText(std::string_view text, const ModelProfile& profile, KeyConfig& config,
                     const KeyLoadedCallback& onKeyLoaded = {}, std::vector<ParseIssue>* issues = nullptr);

} // namespace kit
