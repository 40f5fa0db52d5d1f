// ResultTable without a server: the grid operations steps rely on when they
// filter, rewrite and extend rows in memory.
#include "db/result_table.hpp"

#include <gtest/gtest.h>

#include <string>

using db::ResultTable;

namespace {
ResultTable threeRows() {
    ResultTable table;
    table.appendRow({"1", "a"});
    table.appendRow({"2", "b"});
    table.appendRow({"3", "c"});
    return table;
}
}  // namespace

TEST(ResultTable, NewTableIsEmptyAndReadsNullEverywhere) {
    ResultTable table;
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 0);
    EXPECT_EQ(table.getValue(0, 0), nullptr);
    ResultTable::Row row{"untouched"};
    EXPECT_FALSE(table.nextRow(row));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_STREQ(row[0], "untouched");
}

TEST(ResultTable, OutOfRangeReadsAreNullAndWritesIgnored) {
    ResultTable table = threeRows();
    EXPECT_EQ(table.getValue(3, 0), nullptr);
    EXPECT_EQ(table.getValue(0, 2), nullptr);
    EXPECT_EQ(table.getValue(-1, 0), nullptr);
    EXPECT_EQ(table.getValue(0, -1), nullptr);
    table.setValue(3, 0, "x");
    table.setValue(0, 2, "x");
    table.setValue(-1, 0, "x");
    table.deleteRow(3);
    table.deleteRow(-1);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_STREQ(table.getValue(0, 0), "1");
    EXPECT_EQ(table.text(9, 9), "");
}

TEST(ResultTable, AppendSetsCountsFromTheAppendedRow) {
    ResultTable table;
    table.appendRow({"1", "a"});
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.columnCount(), 2);
    table.appendRow({"2", "b", "extra"});
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.columnCount(), 3);
    // The shorter first row has no third cell.
    EXPECT_EQ(table.getValue(0, 2), nullptr);
    EXPECT_STREQ(table.getValue(1, 2), "extra");
}

TEST(ResultTable, SetValueStoresThePointerItself) {
    ResultTable table = threeRows();
    std::string kept = "new";
    table.setValue(1, 1, kept.c_str());
    EXPECT_EQ(table.getValue(1, 1), kept.c_str());
    table.setValue(1, 1, nullptr);
    EXPECT_EQ(table.getValue(1, 1), nullptr);
}

TEST(ResultTable, DeleteDuringCursorWalkKeepsTheCursorIndex) {
    ResultTable table = threeRows();
    ResultTable::Row row;
    ASSERT_TRUE(table.nextRow(row));
    EXPECT_STREQ(row[0], "1");
    table.deleteRow(0);
    EXPECT_EQ(table.rowCount(), 2);
    // The cursor stays at index 1, which now holds the former third row.
    ASSERT_TRUE(table.nextRow(row));
    EXPECT_STREQ(row[0], "3");
    EXPECT_FALSE(table.nextRow(row));
    EXPECT_STREQ(row[0], "3");
}

TEST(ResultTable, FilterLoopLooksAtTheShiftedRowAgain) {
    ResultTable table;
    for (const char* v : {"x", "0", "x", "x", "0"}) table.appendRow({v});
    for (int i = 0; i < table.rowCount();) {
        if (table.text(i, 0) != "0")
            table.deleteRow(i);
        else
            ++i;
    }
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_STREQ(table.getValue(0, 0), "0");
    EXPECT_STREQ(table.getValue(1, 0), "0");
}

TEST(ResultTable, ClearResetsEverything) {
    ResultTable table = threeRows();
    ResultTable::Row row;
    table.nextRow(row);
    table.clear();
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 0);
    EXPECT_EQ(table.cursor(), 0);
    table.appendRow({"again"});
    ASSERT_TRUE(table.nextRow(row));
    EXPECT_STREQ(row[0], "again");
}

TEST(TextStore, KeptTextsStayInPlaceWhileMoreIsAdded) {
    db::TextStore store;
    const char* first = store.keep("first");
    for (int i = 0; i < 1000; ++i) store.keep(std::string(100, 'x'));
    EXPECT_STREQ(first, "first");
}
