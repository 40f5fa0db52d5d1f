// Reading the missing key out of a foreign-key refusal's detail, in the
// server's English and in a translation that keeps the "(columns)=(value)" form.
#include <gtest/gtest.h>

#include "db/write_tally.hpp"

TEST(RefusedKey, ReadsColumnsAndValueOfTheFirstKey) {
    const struct {
        const char* detail;
        const char* key;
        const char* value;
    } cases[] = {
        {"Key (CameraID)=(54) is not present in table \"Device\".", "CameraID", "54"},
        {"Schlüssel (DeviceID)=(1000000007) ist nicht in Tabelle »Device« vorhanden.", "DeviceID",
         "1000000007"},
        {"Key (\"DeviceID\", \"Name\")=(7, Server Name) is not present in table \"X\".",
         "\"DeviceID\", \"Name\"", "7, Server Name"},
        {"", "", ""},
        {"no key here", "", ""},
        {"Key (CameraID)=(54", "", ""},
    };
    for (const auto& c : cases) {
        const db::RefusedRow row = db::refusedKey(c.detail);
        EXPECT_EQ(row.key, c.key) << c.detail;
        EXPECT_EQ(row.value, c.value) << c.detail;
    }
}
