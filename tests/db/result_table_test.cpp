// ResultTable without a server: the grid operations steps rely on when they
// filter, rewrite and extend rows in memory.
#include "db/result_table.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>
#include <utility>
#include <vector>

using db::ResultTable;

namespace {
// Every test that starts here gets three rows of two cells built only through appendRow, so rows 0
// to 2 and columns 0 and 1 are in range and row 3 and column 2 are just past the end.
ResultTable threeRows() {
    ResultTable table;
    table.appendRow({"1", "a"});
    table.appendRow({"2", "b"});
    table.appendRow({"3", "c"});
    return table;
}
}  // namespace

// A fresh table answers nullptr instead of failing, and a nextRow that returns false leaves the
// caller's row alone: the "untouched" cell proves nothing was written into it.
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

// Both edges are probed: row 3 and column 2 are one past the end and -1 is before the start.
// Writes and deletes there change nothing, and text() turns a missing cell into the empty string
// rather than nullptr.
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

// columnCount follows the widest appended row: 2 after {"1","a"}, then 3 after the three-cell row,
// while row 0 keeps only its two cells.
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

// The stored pointer is the caller's own, compared by address, so the caller has to keep the text
// alive for as long as the table is read.
TEST(ResultTable, SetValueStoresThePointerItself) {
    ResultTable table = threeRows();
    std::string kept = "new";
    table.setValue(1, 1, kept.c_str());
    EXPECT_EQ(table.getValue(1, 1), kept.c_str());
    table.setValue(1, 1, nullptr);
    EXPECT_EQ(table.getValue(1, 1), nullptr);
}

// The cursor is a plain row index. After the first nextRow it is 1; deleting row 0 moves "3" into
// index 1, so "2" is never seen. A false nextRow leaves the last row in the caller's hands.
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

// The index advances only when a row is kept, because deleteRow shifts the next row into index i.
// With x,0,x,x,0, the first x goes, the 0 is kept at i=1, two more x go in turn, and the last 0 is
// kept.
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

// clear also rewinds the cursor from 1 to 0; otherwise the single new row at index 0 would be
// skipped.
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

// A pointer returned by keep has to stay valid however much is kept after it; a thousand 100-byte
// texts make the store grow well past its first space.
TEST(TextStore, KeptTextsStayInPlaceWhileMoreIsAdded) {
    db::TextStore store;
    const char* first = store.keep("first");
    for (int i = 0; i < 1000; ++i) store.keep(std::string(100, 'x'));
    EXPECT_STREQ(first, "first");
}

// Texts of every length around the block sizes, long ones among short ones,
// are each kept whole, and again after the store is cleared.
TEST(TextStore, TextsOfAnyLengthAreKeptWhole) {
    // The lengths sit on both sides of 1024 and 32768, with 0 and very long texts among short
    // ones. Each text's fill letter follows its position, so one text spilling into a neighbour
    // would show, and the second round checks the same after clear.
    const size_t lengths[] = {0, 1, 15, 1023, 1024, 1025, 5000, 32767, 32768, 70000, 3, 200000, 2};
    db::TextStore store;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::pair<const char*, std::string>> kept;
        for (int repeat = 0; repeat < 3; ++repeat)
            for (const size_t length : lengths) {
                std::string text(length, static_cast<char>('a' + kept.size() % 26));
                kept.emplace_back(store.keep(text), text);
            }
        for (const auto& [place, text] : kept) ASSERT_EQ(std::string(place), text);
        store.clear();
    }
}

// A loaded result is read in place; the first change copies its rows out, and
// every operation then sees the same cells as before the change.
TEST(ResultTable, ALoadedResultReadsTheSameBeforeAndAfterItsFirstChange) {
    // This builds a real libpq result by hand: two columns and three rows, with row 1, column 1
    // given length -1, which libpq takes as SQL NULL.
    const auto loaded = [] {
        PGresult* result = PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK);
        PGresAttDesc columns[2] = {};
        columns[0].name = const_cast<char*>("id");
        columns[1].name = const_cast<char*>("v");
        PQsetResultAttrs(result, 2, columns);
        const char* cells[3][2] = {{"1", "a"}, {"2", nullptr}, {"3", "c"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                PQsetvalue(result, r, c, const_cast<char*>(cells[r][c] ? cells[r][c] : ""),
                           cells[r][c] ? 1 : -1);
        ResultTable table;
        table.load(db::PgResultPtr(result));
        return table;
    };
    // Walks the table by cursor and ends with the counts, so the unchanged table reads
    // "1a;2;3c;3x2".
    const auto contents = [](ResultTable& table) {
        std::string seen;
        ResultTable::Row row;
        while (table.nextRow(row)) seen += std::string(row[0]) + row[1] + ";";
        return seen + std::to_string(table.rowCount()) + "x" + std::to_string(table.columnCount());
    };
    const char* const changed = "changed";
    const struct {
        const char* change;
        void (*apply)(ResultTable&, const char*);
        const char* expected;
    } cases[] = {
        {"none", [](ResultTable&, const char*) {}, "1a;2;3c;3x2"},
        {"setValue", [](ResultTable& t, const char* v) { t.setValue(1, 1, v); },
         "1a;2changed;3c;3x2"},
        {"deleteRow", [](ResultTable& t, const char*) { t.deleteRow(0); }, "2;3c;2x2"},
        {"appendRow",
         [](ResultTable& t, const char* v) {
             t.appendRow({"4", v});
         },
         "1a;2;3c;4changed;4x2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ResultTable table = loaded();
        // Checked before each change, so the untouched loaded form also reads the NULL as empty
        // and row 3 as missing.
        EXPECT_STREQ(table.getValue(1, 1), "");  // SQL NULL reads as the empty text
        EXPECT_EQ(table.getValue(3, 0), nullptr);
        c.apply(table, changed);
        EXPECT_EQ(contents(table), c.expected);
        // Row 0 reads "2" only after deleteRow(0); setValue and appendRow must leave the copied
        // first row as it was loaded.
        EXPECT_STREQ(table.getValue(0, 0), c.change == std::string("deleteRow") ? "2" : "1");
    }
}
