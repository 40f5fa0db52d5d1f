// The server version check against the private server: the number libpq
// reports is the server's own, its text is the version the server names, and
// a server of a supported version is connected to without a word about it.
#include <gtest/gtest.h>

#include "db/db_connection.hpp"
#include "db/server_version.hpp"
#include "support/test_db.hpp"

namespace {

TEST(ServerVersionOnTheServer, TheTestServerIsSupportedAndNamedAsItNamesItself) {
    test_support::LogCapture log;
    db::DbConnection connection;
    ASSERT_TRUE(connection.connect("postgres", {.logSuccess = false}));
    EXPECT_EQ(log.messages(), std::vector<std::string>{});

    const int number = std::stoi(test_support::queryValue("postgres", "SHOW server_version_num"));
    EXPECT_GE(number, db::kOldestServerVersion);
    EXPECT_EQ(db::serverVersionRefusal(number), std::nullopt);
    // "15.4" for "15.4 (Debian 15.4-1)" and the like.
    const std::string named = test_support::queryValue("postgres", "SHOW server_version");
    EXPECT_EQ(named.substr(0, named.find_first_not_of("0123456789.")),
              db::serverVersionText(number));
}

}  // namespace
