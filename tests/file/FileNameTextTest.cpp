/*
 * Checks that MessageFileName escapes control characters, backslashes and malformed UTF-8 and
 * leaves other text as it is.
 */
#include "file/FileNameText.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(FileNameTextTest, MessageNameIsOneLineAndReadsBackUnambiguously) {
    const struct {
        std::string name;
        // Escapes stand for single bytes. Doubling the backslash keeps a name that contains a
        // typed \n distinct from one with a real line break.
        std::string shown;
    } cases[] = {
        {"USER.dat", "USER.dat"},
        {"caf\xc3\xa9 \xe9\x94\xae.dat", "caf\xc3\xa9 \xe9\x94\xae.dat"},
        {"a\nb\r\tc.dat", "a\\nb\\r\\tc.dat"},
        {"caf\xe9.dat", "caf\\xe9.dat"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"a\xc2\x9b"
         "b",
         "a\\xc2\\x9bb"},
        {"back\\slash", "back\\\\slash"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // above U+10FFFF
        {"cut \xe9\x94", "cut \\xe9\\x94"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageFileName(c.name), c.shown) << c.shown;
    }
}

} // namespace
} // namespace kit
