// The texts of the whole-table read and of the row insert, which the generic
// copy and the layout migration both send: the server sees them byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "db/statements.hpp"

TEST(StatementTexts, SelectAllOrdersOnlyWhenGivenAColumn) {
    EXPECT_EQ(db::selectAllStatement("Layout", "Name"),
              "SELECT * FROM \"Layout\" ORDER BY \"Name\";");
    EXPECT_EQ(db::selectAllStatement("SystemOutputPin", ""), "SELECT * FROM \"SystemOutputPin\";");
}

TEST(StatementTexts, InsertNumbersItsParametersAndLeavesTheIdToNextval) {
    struct Case {
        int columns;
        bool useNextval;
        const char* expected;
    };
    const Case cases[] = {
        {1, false, "INSERT INTO \"T\" VALUES ($1);"},
        {3, false, "INSERT INTO \"T\" VALUES ($1, $2, $3);"},
        // The first column is NEXTVAL; the parameters count the values sent.
        {2, true, "INSERT INTO \"T\" VALUES (NEXTVAL('\"T_ID_seq\"'), $1);"},
        {4, true, "INSERT INTO \"T\" VALUES (NEXTVAL('\"T_ID_seq\"'), $1, $2, $3);"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::insertStatement("T", c.columns, c.useNextval, "T_ID_seq"), c.expected)
            << c.columns << " columns, NEXTVAL " << c.useNextval;
}
