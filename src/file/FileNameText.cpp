#include "file/FileNameText.h"

#include <cstdint>

namespace kit {

namespace {

// The length of the well-formed UTF-8 character that starts the text (2..4 bytes, no overlong
// form, no surrogate, at most U+10FFFF), or 0 when it does not start with one. ASCII is left to
// the callers.
std::size_t MultiByteCharacterLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        secondHigh = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < secondLow || byte(1) > secondHigh) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// U+0080..U+009F: well-formed, but control characters that a terminal may act on.
bool IsC1Control(std::string_view character) {
    return character.size() == 2 && static_cast<std::uint8_t>(character[0]) == 0xC2 &&
           static_cast<std::uint8_t>(character[1]) <= 0x9F;
}

bool IsPrintableAscii(char c) {
    return c >= 0x20 && c < 0x7F;
}

// Walks the name and hands every printable character to keep and every other byte to replace.
template <typename Keep, typename Replace> void ForEachPiece(std::string_view name, Keep&& keep, Replace&& replace) {
    while (!name.empty()) {
        std::size_t length = IsPrintableAscii(name[0]) ? 1 : 0;
        if (length == 0 && static_cast<std::uint8_t>(name[0]) >= 0x80) {
            length = MultiByteCharacterLength(name);
            if (IsC1Control(name.substr(0, length))) {
                length = 0;
            }
        }
        if (length == 0) {
            replace(static_cast<std::uint8_t>(name[0]));
            name.remove_prefix(1);
        } else {
            keep(name.substr(0, length));
            name.remove_prefix(length);
        }
    }
}

} // namespace

std::string HeaderFileName(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    ForEachPiece(
        name,
        [&](std::string_view piece) {
            const bool bracket = piece == "<" || piece == ">";
            text += bracket ? std::string_view("?") : piece;
        },
        [&](std::uint8_t) { text += '?'; });
    return text;
}

std::string MessageFileName(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(name.size());
    ForEachPiece(
        name,
        [&](std::string_view piece) {
            if (piece == "\\") {
                text += "\\\\";
            } else {
                text += piece;
            }
        },
        [&](std::uint8_t byte) {
            switch (byte) {
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                text += "\\x";
                text += kHex[byte >> 4];
                text += kHex[byte & 0x0F];
            }
        });
    return text;
}

} // namespace kit
