#pragma once
// The two lowest steps of reading a configuration text: cutting it into records between '<'
// and '>' (with the section markers that stand in for a terminator record), and reading the
// numbers of one record. Both walk the text with indexes and never copy it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

enum class RecordKind {
    Bracketed,    // text between '<' and the next '>'
    WithoutOpen,  // text before a '>' when no '<' is left
    StrayClose,   // a '>' that comes before the next '<': an empty record
    Marker,       // a section marker text, read as the record "255 "
    Unterminated, // a '<' without '>' after it: the split ends here, the rest is not read
};

struct ConfigRecord {
    std::string_view body;
    std::size_t offset = 0; // of the '<' (or of the text the record stands for)
    RecordKind kind = RecordKind::Bracketed;
};

// Yields the records in text order. Each search remembers where it found its character or
// marker, so the whole split takes time linear in the text.
class ConfigRecordSplitter {
public:
    explicit ConfigRecordSplitter(std::string_view text) : text_(text) {}
    std::optional<ConfigRecord> Next();

private:
    std::size_t NextOpen();
    std::size_t NextMarker();

    std::string_view text_;
    std::size_t cursor_ = 0;
    int markersSeen_ = 0;
    bool markerChecked_ = false; // one marker check per cut, as each cut looks once
    bool finished_ = false;
    std::size_t open_ = 0;
    bool openKnown_ = false;
    std::size_t marker_ = 0;
    bool markerKnown_ = false;
};

inline constexpr int kMaxRecordNumbers = 64;

struct RecordNumbers {
    std::array<std::int32_t, kMaxRecordNumbers> values{};
    int count = 0;
    bool heading = false;         // numbers were read but none had a digit: a heading like "<ID Repeat Sound Mode >"
    bool moreThanRoom = false;    // a 65th number was there and is ignored
    std::string_view ignoredText; // what follows the last number read, when it is not only white space

    std::int32_t operator[](int i) const { return values[static_cast<std::size_t>(i)]; }
};

// Each number is followed by exactly one space; the rest after the last such number (or after
// a space that starts a word) is dropped. A number reads like atoi, saturating at the int32 range.
RecordNumbers ReadRecordNumbers(std::string_view body);

} // namespace kit
