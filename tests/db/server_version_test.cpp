// The server version check as a decision on the number a server reports:
// which versions are refused, and the line that says so.
#include "db/server_version.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ServerVersion, OlderServersAreRefusedNamingBothVersions) {
    const struct {
        int number;
        const char* text;
        bool refused;
    } cases[] = {
        {90224, "9.2.24", true},  {90300, "9.3.0", true},   {90624, "9.6.24", true},
        {99999, "9.99.99", true}, {100023, "10.23", true},  {110022, "11.22", true},
        {120000, "12.0", false},  {120022, "12.22", false}, {150004, "15.4", false},
        {170000, "17.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(db::serverVersionText(c.number), c.text);
        const auto refusal = db::serverVersionRefusal(c.number);
        ASSERT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_EQ(*refusal, std::string("The database server runs PostgreSQL ") + c.text +
                                    ", older than PostgreSQL 12, the oldest version the migration "
                                    "supports: nothing was read or changed.");
        }
    }
}

}  // namespace
