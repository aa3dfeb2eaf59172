/*
 * Checks the JSON writer in two halves: the escaping of single strings, then one nested document
 * built call by call and compared as whole text, with its commas, indents and final line break.
 */
#include "JsonWriter.h"

#include <gtest/gtest.h>

namespace kit::ctl {
namespace {

TEST(JsonWriter, EscapesWhatJsonRequiresAndPassesUtf8Through) {
    EXPECT_EQ(JsonWriter::Quote("plain"), "\"plain\"");
    EXPECT_EQ(JsonWriter::Quote("a\"b\\c"), R"("a\"b\\c")");
    EXPECT_EQ(JsonWriter::Quote("\r\n\t\b\f"), R"("\r\n\t\b\f")");
    EXPECT_EQ(JsonWriter::Quote(std::string("\x01\x1f\x7f", 3)), R"("\u0001\u001f\u007f")");
    // The explicit length 7 keeps the NUL inside the string; the bare literal would stop at "nul".
    EXPECT_EQ(JsonWriter::Quote(std::string("nul\0end", 7)), R"("nul\u0000end")");
    EXPECT_EQ(JsonWriter::Quote("第二层"), "\"第二层\"");
}

TEST(JsonWriter, SeparatesAndIndentsNestedValues) {
    JsonWriter json;
    json.BeginObject();
    json.Key("a");
    json.BeginArray();
    json.Integer(-1);
    json.Boolean(false);
    json.Null();
    json.EndArray();
    json.Key("empty");
    json.BeginObject();
    json.EndObject();
    json.EndObject();
    EXPECT_EQ(json.text(), "{\n  \"a\": [\n    -1,\n    false,\n    null\n  ],\n  \"empty\": {}\n}\n");
}

} // namespace
} // namespace kit::ctl
