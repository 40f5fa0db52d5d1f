// Stopping the program under test exactly where a case wants it: a trigger
// that makes every insert into (or update of) one table wait for an advisory lock the test
// holds, and the waits for the program's backend to arrive there and to be
// gone; or a trigger that fails the statement with an error of its own.
#pragma once

#include <string>

namespace test_support {

// The advisory lock key the paused inserts wait for.
inline constexpr const char* kPauseKey = "2323";

// Every `event` ("INSERT" or "UPDATE") on `table` of `database` first waits
// for the advisory lock the test holds (without the program's lock limit).
void pauseWritesTo(const std::string& database, const std::string& table,
                   const std::string& event = "INSERT");
void stopPausing(const std::string& database, const std::string& table);
// The program's backend once it waits in the trigger.
std::string awaitPausedBackend(const std::string& database);
void awaitBackendGone(const std::string& pid);

// A BEFORE trigger on `table` that raises `message` for every row `event`
// (INSERT or UPDATE) touches, or only those `when` (a trigger condition, may
// be empty) picks; never for the rows a before-image puts back.
void installFault(const std::string& database, const std::string& table, const std::string& event,
                  const std::string& when, const std::string& message);

}  // namespace test_support
