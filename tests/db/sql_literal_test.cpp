// Values pasted into statement text: apostrophes doubled, nothing else touched.
#include <gtest/gtest.h>

#include "db/statements.hpp"

// Only apostrophes are doubled. The injection-shaped text stays one literal because its leading
// quote becomes two, and a backslash passes unchanged.
TEST(SqlLiteral, QuotesAndDoublesApostrophes) {
    EXPECT_EQ(db::sqlLiteral("Cam 1"), "'Cam 1'");
    EXPECT_EQ(db::sqlLiteral(""), "''");
    EXPECT_EQ(db::sqlLiteral("O'Brien"), "'O''Brien'");
    EXPECT_EQ(db::sqlLiteral("'; DROP TABLE \"Device\"; --"), "'''; DROP TABLE \"Device\"; --'");
    EXPECT_EQ(db::sqlLiteral("back\\slash"), "'back\\slash'");
}

TEST(SqlIdentifier, QuotesAndDoublesDoubleQuotes) {
    EXPECT_EQ(db::sqlIdentifier("DeviceProperty"), "\"DeviceProperty\"");
    EXPECT_EQ(db::sqlIdentifier("odd\"name"), "\"odd\"\"name\"");
    EXPECT_EQ(db::sqlIdentifier("it's"), "\"it's\"");
}

// A sign is allowed only in front and needs digits after it. Leading zeros pass, while spaces,
// hex, exponents and trailing text fail.
TEST(IsPlainInteger, OnlyDigitsWithAnOptionalSign) {
    for (const char* yes : {"0", "500", "-3", "0012"}) EXPECT_TRUE(db::isPlainInteger(yes)) << yes;
    for (const char* no : {"", "-", " 5", "5 ", "5;", "1e3", "0x10", "NULL", "1; DROP"})
        EXPECT_FALSE(db::isPlainInteger(no)) << no;
}
