// Stopping the program at an exact statement: a trigger makes each row it
// writes to a table wait for an advisory lock the test holds, so the test can
// act (signal, kill, change a database) while the program waits there.
#pragma once

#include <string>

namespace test_support {

// The advisory lock the pause waits for; a test takes it with
// "SELECT pg_advisory_lock(<kPauseKey>)" on a Session of its own.
inline constexpr const char* kPauseKey = "2323";

// Every `event` ("INSERT" or "UPDATE") on `table` of `database` first waits
// for the advisory lock (without the program's lock limit).
void pauseWritesTo(const std::string& database, const std::string& table,
                   const std::string& event = "INSERT");
void stopPausing(const std::string& database, const std::string& table);

// The program's backend once it waits in the trigger.
std::string awaitPausedBackend(const std::string& database);

}  // namespace test_support
