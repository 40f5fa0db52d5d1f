// The written tables: the rollback's truncation order, the before-image's
// list and the sequences set back by name all come from one table, which must
// stay consistent with itself.
#include "rules/written_tables.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/catalogues.hpp"

namespace {

TEST(WrittenTables, TruncationsAreNumberedOnceEach) {
    const std::vector<std::string> truncated = truncatedTables();
    ASSERT_EQ(truncated.size(), 13u);
    EXPECT_EQ(truncated.front(), "Device");
    EXPECT_EQ(truncated[1], "StorageLocation");
    EXPECT_EQ(truncated.back(), "SystemAlertSetting");
    std::set<int> places;
    for (const WrittenTable& table : kWrittenTables)
        if (table.truncation > 0) {
            EXPECT_TRUE(places.insert(table.truncation).second) << table.name;
        }
    EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size()));
}

TEST(WrittenTables, BeforeImageHoldsEveryWrittenTableOnce) {
    const std::vector<std::string> tables = beforeImageTables();
    EXPECT_EQ(tables.size(), std::size(kWrittenTables));
    EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()).size(), tables.size());
    // The truncated tables first, then the others in the chain's order.
    EXPECT_EQ(tables[13], "Audio2Camera");
    EXPECT_EQ(tables.back(), "Schedule2IoPin");
}

// The rollback resets the pins' sequence first, by looking it up here.
TEST(WrittenTables, SequencesIncludeThePins) {
    const auto sequences = catalogue::sequenceByTable();
    EXPECT_EQ(sequences.size(), 9u);
    EXPECT_EQ(sequences.at("IoPin"), "IoPin_ID_seq");
}

}  // namespace
