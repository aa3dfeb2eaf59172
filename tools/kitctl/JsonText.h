#pragma once
// How kitctl prints a JSON document: two spaces of indent, keys in the order they were added,
// UTF-8 kept as it is (only quotes, backslashes and control characters escaped) and a closing
// newline.
#include <nlohmann/json.hpp>

#include <string>

namespace kit::ctl {

using Json = nlohmann::ordered_json;

inline std::string JsonText(const Json& document) {
    // The texts are the catalogue's names and file names already made valid UTF-8; should a
    // stray invalid byte come through anyway, it becomes U+FFFD rather than an exception.
    std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    // The library leaves DEL as it is; it is escaped like the other control characters, as kitctl
    // always did. The byte 0x7F stands only inside strings and is never part of a UTF-8 sequence.
    for (std::size_t at = text.find('\x7f'); at != std::string::npos; at = text.find('\x7f', at)) {
        text.replace(at, 1, "\\u007f");
    }
    return text + '\n';
}

} // namespace kit::ctl
