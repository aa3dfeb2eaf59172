/*
 * Builds indented JSON by appending to one string; every key and value passes through BeforeValue,
 * which settles the comma and line break. hasItems_ works as a stack with one flag per open
 * container: its depth gives the indentation, its top says whether a comma is due. Begin and End
 * calls must pair up, because Close reads the top of that stack.
 */
#include "JsonWriter.h"

#include <cstdio>

namespace kit::ctl {

std::string JsonWriter::Quote(std::string_view value) {
    std::string quoted = "\"";
    for (const char c : value) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\f':
            quoted += "\\f";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    quoted += '"';
    return quoted;
}

void JsonWriter::NewLine() {
    text_ += '\n';
    text_.append(hasItems_.size() * 2, ' ');
}

void JsonWriter::BeforeValue() {
    // Key has already placed the comma and indentation, so its value continues on the same line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (hasItems_.empty())
        return;
    if (hasItems_.back())
        text_ += ',';
    hasItems_.back() = true;
    NewLine();
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    text_ += bracket;
    hasItems_.push_back(false);
}

void JsonWriter::Close(char bracket) {
    // Read before the pop, while NewLine runs after it: the bracket then lines up with the
    // parent's level, and an empty container stays on one line as {} or [].
    const bool hadItems = hasItems_.back();
    hasItems_.pop_back();
    if (hadItems)
        NewLine();
    text_ += bracket;
    if (hasItems_.empty())
        text_ += '\n';
}

void JsonWriter::BeginObject() {
    Open('{');
}
void JsonWriter::EndObject() {
    Close('}');
}
void JsonWriter::BeginArray() {
    Open('[');
}
void JsonWriter::EndArray() {
    Close(']');
}

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    text_ += Quote(key);
    text_ += ": ";
    afterKey_ = true;
}

void JsonWriter::String(std::string_view value) {
    BeforeValue();
    text_ += Quote(value);
}

void JsonWriter::Integer(long long value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
}

} // namespace kit::ctl
