// Texts bound for a terminal or a log file: nothing in them can cut the line or steer the terminal.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, EscapesControlsAndBytesThatAreNoUtf8AndKeepsTheRest) {
    const struct {
        const char* name;
        std::string text, shown;
    } rows[] = {
        {"plain text", "cannot load image \"a.png\"", "cannot load image \"a.png\""},
        {"a title and a cleared screen", "\x1b]2;pwned\x07\x1b[2J", "\\x1b]2;pwned\\x07\\x1b[2J"},
        {"a NUL inside", std::string("unit\0tail", 9), "unit\\x00tail"},
        {"line breaks and tabs", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"the C1 control CSI",
         "\xc2\x9b"
         "2J",
         "\\u009b2J"},
        {"bytes that are no UTF-8", "\xff\xe2\x82z", "\\xff\\xe2\\x82z"},
        {"good UTF-8", "cr\xc3\xa8me \xe2\x82\xac \xf0\x9f\x92\x84",
         "cr\xc3\xa8me \xe2\x82\xac \xf0\x9f\x92\x84"},
    };
    for (const auto& row : rows) EXPECT_EQ(engine::printableText(row.text), row.shown) << row.name;
}

}  // namespace
