/*
 * Cuts the text in one forward pass and turns each cut into integers. The splitter's cursor moves
 * just past the '>' that ends a cut, and the next '<' and the next marker are searched from there
 * and remembered until the cursor passes them. The bodies handed out are views, so the text must
 * outlive them. ReadRecordNumbers then works on one body alone, with no state from earlier
 * records.
 */
#include "file/ConfigTextRecords.h"

#include <algorithm>
#include <limits>

namespace kit {

namespace {

// Matched byte for byte and looked for in this order, with markersSeen_ as the index, so spelling
// and order both matter.
constexpr std::string_view kMarkers[] = {"END OF KEY FILE", "END OF CARD FILE", "END OF KEY BORRD SET FILE"};
// The trailing space is needed: ReadRecordNumbers takes a number only when a space follows it.
constexpr std::string_view kMarkerRecord = "255 ";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct Token {
    std::int32_t value = 0;
    bool hasDigits = false;
};

// Leading white space and one sign, then digits up to the first other character.
Token ReadToken(std::string_view token) {
    std::size_t i = 0;
    while (i < token.size() && IsSpace(token[i])) {
        ++i;
    }
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    // One above the int32 maximum, so that -2147483648 still fits while a positive number stops at
    // 2147483647. Clamping after each digit keeps the multiplication within int64 however many
    // digits follow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    Token result;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        result.hasDigits = true;
        magnitude = std::min(magnitude * 10 + (token[i] - '0'), kLimit);
    }
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    result.value = static_cast<std::int32_t>(value);
    return result;
}

bool OnlySpace(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsSpace);
}

} // namespace

std::size_t ConfigRecordSplitter::NextOpen() {
    // A remembered npos stays valid, because the cursor only moves forward; without that, each cut
    // would search the rest of the text again.
    if (!openKnown_ || (open_ != std::string_view::npos && open_ < cursor_)) {
        open_ = text_.find('<', cursor_);
        openKnown_ = true;
    }
    return open_;
}

std::size_t ConfigRecordSplitter::NextMarker() {
    if (!markerKnown_ || (marker_ != std::string_view::npos && marker_ < cursor_)) {
        marker_ = text_.find(kMarkers[std::min(markersSeen_, 2)], cursor_);
        markerKnown_ = true;
    }
    return marker_;
}

std::optional<ConfigRecord> ConfigRecordSplitter::Next() {
    if (finished_ || cursor_ >= text_.size()) {
        return std::nullopt;
    }
    const std::size_t lt = NextOpen();
    if (!markerChecked_) {
        markerChecked_ = true;
        // A marker counts only with text before it and a '<' after it.
        const std::size_t marker = NextMarker();
        if (marker != std::string_view::npos && marker > cursor_ && lt != std::string_view::npos && marker < lt) {
            // The cursor stays where it is. markerChecked_ is still set, so the next call skips
            // this check and cuts the record behind the marker.
            ++markersSeen_;
            markerKnown_ = false;
            return ConfigRecord{kMarkerRecord, marker, RecordKind::Marker};
        }
    }
    markerChecked_ = false;
    const std::size_t gt = text_.find('>', cursor_);
    if (gt == std::string_view::npos) {
        finished_ = true;
        if (lt == std::string_view::npos) {
            return std::nullopt;
        }
        return ConfigRecord{text_.substr(lt + 1), lt, RecordKind::Unterminated};
    }
    const std::size_t start = cursor_;
    cursor_ = gt + 1;
    if (lt == std::string_view::npos) {
        std::size_t first = start;
        while (first < gt && IsSpace(text_[first])) {
            ++first;
        }
        return ConfigRecord{text_.substr(start, gt - start), first, RecordKind::WithoutOpen};
    }
    if (gt < lt) {
        return ConfigRecord{{}, gt, RecordKind::StrayClose};
    }
    return ConfigRecord{text_.substr(lt + 1, gt - lt - 1), lt, RecordKind::Bracketed};
}

RecordNumbers ReadRecordNumbers(std::string_view body) {
    RecordNumbers numbers;
    bool anyDigits = false;
    std::string_view rest = body;
    for (;;) {
        const std::size_t space = rest.find(' ');
        // Two spaces in a row end the reading: "1 2  3 " gives 1 and 2, and " 3 " becomes the
        // ignored text. In "1 1 5" the 5 has no space after it and is not read.
        if (space == std::string_view::npos || space == 0) {
            break;
        }
        if (numbers.count == kMaxRecordNumbers) {
            numbers.moreThanRoom = true;
            return numbers;
        }
        const Token token = ReadToken(rest.substr(0, space));
        anyDigits = anyDigits || token.hasDigits;
        numbers.values[static_cast<std::size_t>(numbers.count++)] = token.value;
        rest.remove_prefix(space + 1);
    }
    numbers.heading = numbers.count > 0 && !anyDigits;
    if (!OnlySpace(rest)) {
        numbers.ignoredText = rest;
    }
    return numbers;
}

} // namespace kit
