// I/O pins: the copy with its flag repair and source-side re-seat, the two
// filtered link tables, and the adjustment of multi-channel units' pins.
#include <gtest/gtest.h>

#include "support/test_db.hpp"

using test_support::Rows;

namespace {

class IoPinTest : public test_support::MigrationTest {};

// With an empty source, only the begin line is logged and the sequence is not re-seated. setval to
// 30 with is_called TRUE makes the next nextval return 31, so reading 31 proves the step left it
// alone.
TEST_F(IoPinTest, EmptySourceSucceedsWithoutFinishLineOrReseat) {
    tgt("SELECT setval('\"IoPin_ID_seq\"', 30, TRUE);");

    ASSERT_TRUE(migrator->migrateIoPin());

    EXPECT_EQ(log->count("Begin to migrate table: IoPin"), 1);
    EXPECT_EQ(log->count("Finished migrating table: IoPin"), 0);
    // nextval also advances the sequence, so this read should come after every other check that
    // depends on the sequence.
    EXPECT_EQ(tgtValue("SELECT nextval('\"IoPin_ID_seq\"')"), "31");
}

// Rows 1 and 4 (intervals NULL and 500) come out with the seventh column TRUE. Rows 2 and 3
// (interval 0) keep theirs. The source NULL interval of pin 1 arrives as the empty text, not as
// NULL.
TEST_F(IoPinTest, PinsWithAnIntervalOtherThanZeroPulse) {
    // Pin 9 is swallowed by a target trigger: the sequence must still clear it,
    // because the maximum is taken from the source.
    tgt("CREATE FUNCTION drop_nine() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN IF NEW.\"ID\" = 9 THEN RETURN NULL; END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER drop_nine BEFORE INSERT ON \"IoPin\" FOR EACH ROW EXECUTE FUNCTION "
        "drop_nine();");
    // Pin 9 carries the highest source ID but never reaches the target, because the trigger above
    // returns NULL for it.
    src("INSERT INTO \"IoPin\" VALUES"
        " (1, 50, 1, 1, 'In 1', TRUE, FALSE, NULL, FALSE),"
        " (2, 50, 2, 1, 'In 2', FALSE, FALSE, 0, TRUE),"
        " (3, 50, 3, 1, 'In 3', FALSE, TRUE, 0, FALSE),"
        " (4, 50, 4, 1001, 'Motion', TRUE, FALSE, 500, FALSE),"
        " (9, 50, 5, 1, 'In 5', TRUE, FALSE, 10, FALSE);");

    ASSERT_TRUE(migrator->migrateIoPin());

    EXPECT_EQ(tgtRows("SELECT * FROM \"IoPin\" ORDER BY \"ID\""),
              (Rows{{"1", "50", "1", "1", "In 1", "t", "t", "", "f"},
                    {"2", "50", "2", "1", "In 2", "f", "f", "0", "t"},
                    {"3", "50", "3", "1", "In 3", "f", "t", "0", "f"},
                    {"4", "50", "4", "1001", "Motion", "t", "t", "500", "f"}}));
    // The target holds at most ID 4, yet the next value is 10, which is the source maximum 9 plus
    // one. A re-seat from the target's own maximum would give 5 here.
    EXPECT_EQ(tgtValue("SELECT nextval('\"IoPin_ID_seq\"')"), "10");
    EXPECT_EQ(log->count("Finished migrating table: IoPin"), 1);
}

// Link rows whose third column (IoPin2Camera) or fourth column (Schedule2IoPin) is 0 are kept.
// Rows holding 1, 5 or NULL there are dropped.
TEST_F(IoPinTest, OnlyThisServersPinLinksAreCopied) {
    // Pins 1 and 2, device 10 and schedules 7 and 8 exist in the target before the link tables are
    // copied, so the kept rows have something to refer to.
    tgt("INSERT INTO \"IoPin\" (\"ID\", \"IoBoxID\", \"PinNumber\") VALUES (1, 50, 1), (2, 50, 2);"
        "INSERT INTO \"Device\" (\"ID\", \"Category\", \"Type\") VALUES (10, 9, 20);"
        "INSERT INTO \"Schedule\" (\"ID\", \"CameraID\") VALUES (7, 10), (8, 10);");
    src("INSERT INTO \"IoPin2Camera\" VALUES"
        " (1, 10, 0, 1), (1, 11, 1, 2), (2, 12, NULL, 3), (2, 13, 0, 4);"
        "INSERT INTO \"Schedule2IoPin\" VALUES"
        " (7, 50, 1, 0, 1), (7, 50, 2, 5, 2), (8, 50, 3, NULL, 3), (8, 50, 4, 0, 4);");

    // The two link steps run one after the other, each logging its own finish line.
    ASSERT_TRUE(migrator->migrateIoPin2Camera());
    ASSERT_TRUE(migrator->migrateSchedule2IoPin());

    // The second and third rows of each table are both removed.
    EXPECT_EQ(tgtRows("SELECT * FROM \"IoPin2Camera\" ORDER BY \"PresetNumber\""),
              (Rows{{"1", "10", "0", "1"}, {"2", "13", "0", "4"}}));
    EXPECT_EQ(tgtRows("SELECT * FROM \"Schedule2IoPin\" ORDER BY \"TriggerAction\""),
              (Rows{{"7", "50", "1", "0", "1"}, {"8", "50", "4", "0", "4"}}));
    EXPECT_EQ(log->count("Finished migrating table: IoPin2Camera"), 1);
    EXPECT_EQ(log->count("Finished migrating table: Schedule2IoPin"), 1);
}

// Multi-channel units in the target: a unit device and its channel devices
// (Type 48) with their 'Channel' property, and the channels' pins.
class AdjustIoPinTest : public test_support::MigrationTest {
protected:
    // Device 1 and schedule 1 back the links made by scheduleLinks, which always uses ScheduleID
    // 1. Device 1 has Type 20, not 48, so its pins never form a channel group.
    void SetUp() override {
        MigrationTest::SetUp();
        tgt("INSERT INTO \"Device\" (\"ID\", \"Category\", \"Type\") VALUES (1, 9, 20);"
            "INSERT INTO \"Schedule\" (\"ID\", \"CameraID\") VALUES (1, 1);");
    }
    // Unit `unit` with channels unit+1 .. unit+channels.
    void addUnit(int unit, int channels = 4) {
        // The unit itself is inserted first, with Category 16 and Type 30, so the channel rows can
        // name it as ParentID.
        tgt("INSERT INTO \"Device\" (\"ID\", \"Category\", \"Type\") VALUES (" +
            std::to_string(unit) + ", 16, 30);");
        // For example, addUnit(500, 2) adds devices 501 and 502 under parent 500, with 'Channel'
        // properties '1' and '2'.
        for (int c = 1; c <= channels; ++c)
            tgt("INSERT INTO \"Device\" (\"ID\", \"Category\", \"Type\", \"ParentID\") VALUES (" +
                std::to_string(unit + c) + ", 9, 48, " + std::to_string(unit) +
                "); INSERT INTO \"DeviceProperty\" VALUES (" + std::to_string(unit + c) +
                ", 'Channel', '" + std::to_string(c) + "');");
    }
    // (ID, IoBoxID, Name, Enable, Pulse, PulseInterval, Invert) rows, pin number 1.
    void pins(const std::string& values) {
        // The trailing 1 from SELECT *, 1 fills PinNumber for every tuple in the list.
        tgt("INSERT INTO \"IoPin\" (\"ID\", \"IoBoxID\", \"Name\", \"Enable\", \"Pulse\", "
            "\"PulseInterval\", \"Invert\", \"PinNumber\") SELECT *, 1 FROM (VALUES " +
            values + ") AS pin;");
    }
    // Returns ID, Enable, Pulse, PulseInterval and Invert for IDs firstId through lastId
    // inclusive, ordered by ID.
    Rows pinSettings(int firstId, int lastId) {
        return tgtRows(
            "SELECT \"ID\", \"Enable\", \"Pulse\", \"PulseInterval\", \"Invert\" "
            "FROM \"IoPin\" WHERE \"ID\" BETWEEN " +
            std::to_string(firstId) + " AND " + std::to_string(lastId) + " ORDER BY \"ID\"");
    }
    void scheduleLinks(const std::string& ioBoxes) {
        // unnest turns the comma list into one link row per box, all pointing at schedule 1 and
        // pin 1. Duplicates in the list give duplicate rows.
        tgt("INSERT INTO \"Schedule2IoPin\" (\"ScheduleID\", \"IoBoxID\", \"PinNumber\") "
            "SELECT 1, box, 1 FROM unnest(ARRAY[" +
            ioBoxes + "]) AS box;");
    }
    // From here on, the text of every UPDATE statement the pin and link tables
    // receive is kept, in order, whether or not it changes a row.
    void recordUpdates() {
        // The triggers run once per UPDATE statement, so a statement that matches no row is still
        // recorded. The serial column n keeps the order they arrived in. current_query() records
        // the whole text sent, so each entry shows one UPDATE only if each is sent on its own.
        tgt("CREATE TABLE sent (n serial, statement text);"
            "CREATE FUNCTION record_sent() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN INSERT INTO sent (statement) VALUES (current_query()); RETURN NULL; END $$;"
            "CREATE TRIGGER record_pins AFTER UPDATE ON \"IoPin\" FOR EACH STATEMENT "
            "EXECUTE FUNCTION record_sent();"
            "CREATE TRIGGER record_links AFTER UPDATE ON \"Schedule2IoPin\" FOR EACH STATEMENT "
            "EXECUTE FUNCTION record_sent();");
    }
    // Reads the recorded statements back in the order they were sent.
    std::vector<std::string> sentUpdates() {
        std::vector<std::string> statements;
        for (const auto& row : tgtRows("SELECT statement FROM sent ORDER BY n"))
            statements.push_back(row.at(0));
        return statements;
    }
};

// Every unit's four pins form a group. The first enabled pin, in channel order, supplies Enable,
// Pulse, Invert and, when it pulses with a non-zero interval, PulseInterval to the rest.
TEST_F(AdjustIoPinTest, FirstEnabledPinDecidesTheWholeGroup) {
    for (int unit : {100, 200, 300, 400}) addUnit(unit);
    // A two-channel unit still forms a group, of pins 51 and 52.
    addUnit(500, 2);
    pins(
        // Unit 100: the second pin is the first enabled one; it pulses every 500 ms.
        "(11, 101, 'A', FALSE, FALSE, '300', TRUE), (12, 102, 'A', TRUE, TRUE, '500', FALSE),"
        "(13, 103, 'A', TRUE, FALSE, '700', TRUE), (14, 104, 'A', FALSE, FALSE, '', FALSE),"
        // Unit 200: nothing enabled, nothing changes.
        "(21, 201, 'A', FALSE, TRUE, '5', TRUE), (22, 202, 'A', FALSE, FALSE, '6', FALSE),"
        "(23, 203, 'A', FALSE, TRUE, '7', TRUE), (24, 204, 'A', FALSE, FALSE, '8', FALSE),"
        // Unit 300: pulses with interval 0, so the intervals stay.
        "(31, 301, 'A', TRUE, TRUE, '0', TRUE), (32, 302, 'A', FALSE, FALSE, '20', FALSE),"
        "(33, 303, 'A', FALSE, FALSE, '30', FALSE), (34, 304, 'A', TRUE, FALSE, '', FALSE),"
        // Unit 400: does not pulse, so the intervals become 0.
        "(41, 401, 'A', TRUE, FALSE, '40', FALSE), (42, 402, 'A', FALSE, TRUE, '50', TRUE),"
        "(43, 403, 'A', FALSE, TRUE, '60', TRUE), (44, 404, 'A', FALSE, TRUE, '70', TRUE),"
        // Unit 500: two channels only; its two pins are a group of their own.
        "(51, 501, 'A', TRUE, TRUE, '9', TRUE), (52, 502, 'A', FALSE, FALSE, '9', FALSE)");
    // Box 999 is no channel, so its link is untouched. Boxes 202 and 204 move to 201 even though
    // unit 200 has no enabled pin.
    scheduleLinks("101, 102, 103, 104, 202, 204, 502, 999");

    ASSERT_TRUE(migrator->adjustIoPin());

    EXPECT_EQ(pinSettings(11, 14), (Rows{{"11", "t", "t", "500", "f"},
                                         {"12", "t", "t", "500", "f"},
                                         {"13", "t", "t", "500", "f"},
                                         {"14", "t", "t", "500", "f"}}));
    EXPECT_EQ(pinSettings(21, 24), (Rows{{"21", "f", "t", "5", "t"},
                                         {"22", "f", "f", "6", "f"},
                                         {"23", "f", "t", "7", "t"},
                                         {"24", "f", "f", "8", "f"}}));
    // Pin 31 pulses with interval '0', so each pin keeps its own interval, down to 34's empty
    // text.
    EXPECT_EQ(pinSettings(31, 34), (Rows{{"31", "t", "t", "0", "t"},
                                         {"32", "t", "t", "20", "t"},
                                         {"33", "t", "t", "30", "t"},
                                         {"34", "t", "t", "", "t"}}));
    // Pin 41 does not pulse, so every interval, 40 through 70, becomes 0 and Pulse and Invert
    // follow pin 41.
    EXPECT_EQ(pinSettings(41, 44), (Rows{{"41", "t", "f", "0", "f"},
                                         {"42", "t", "f", "0", "f"},
                                         {"43", "t", "f", "0", "f"},
                                         {"44", "t", "f", "0", "f"}}));
    EXPECT_EQ(pinSettings(51, 52), (Rows{{"51", "t", "t", "9", "t"}, {"52", "t", "t", "9", "t"}}));
    // Every group points its schedule links at its first channel, enabled or
    // not; other boxes are untouched.
    EXPECT_EQ(tgtRows("SELECT \"IoBoxID\" FROM \"Schedule2IoPin\" ORDER BY 1"),
              (Rows{{"101"}, {"101"}, {"101"}, {"101"}, {"201"}, {"201"}, {"501"}, {"999"}}));
    EXPECT_EQ(log->count("Finished adjusting table: IoPin"), 1);
}

// Unit 100 sends one pin update followed by its link update. Unit 200 has no enabled pin, so it
// sends only the link update. The link statements are sent even though no link rows exist here.
TEST_F(AdjustIoPinTest, CompleteUnitsGetOneStatementPairPerPin) {
    addUnit(100);
    addUnit(200);
    pins(
        "(11, 101, 'A', FALSE, FALSE, '0', FALSE), (12, 102, 'A', TRUE, TRUE, '500', FALSE),"
        "(13, 103, 'A', FALSE, FALSE, '0', FALSE), (14, 104, 'A', FALSE, FALSE, '0', FALSE),"
        "(21, 201, 'A', FALSE, FALSE, '0', FALSE), (22, 202, 'A', FALSE, FALSE, '0', FALSE),"
        "(23, 203, 'A', FALSE, FALSE, '0', FALSE), (24, 204, 'A', FALSE, FALSE, '0', FALSE)");
    // Recording starts after the pins are in place, so only the step's own UPDATE statements are
    // kept.
    recordUpdates();

    ASSERT_TRUE(migrator->adjustIoPin());

    // The texts are compared exactly, including the spacing around commas and the trailing "; " of
    // pin updates, which link updates lack.
    EXPECT_EQ(sentUpdates(),
              (std::vector<std::string>{
                  "UPDATE \"IoPin\" SET \"Enable\" = TRUE , \"Pulse\" = TRUE , \"PulseInterval\" "
                  "= 500 , \"Invert\" = FALSE WHERE \"ID\" IN (11, 12, 13, 14); ",
                  "UPDATE \"Schedule2IoPin\" SET \"IoBoxID\" = 101 WHERE \"IoBoxID\" IN (102, 103, "
                  "104);",
                  "UPDATE \"Schedule2IoPin\" SET \"IoBoxID\" = 201 WHERE \"IoBoxID\" IN (202, 203, "
                  "204);"}));
}

// Pins are grouped by unit and name. Unit 100 has a Door group over four boxes and an Exit group
// over three. Unit 200's Door group stays separate from unit 100's.
TEST_F(AdjustIoPinTest, UnitLackingAPinOnOneChannelKeepsItsGroupsToItself) {
    addUnit(100);
    addUnit(200);
    addUnit(300, 1);
    pins(
        // Unit 100: "Door" on every channel, nothing enabled; "Exit" on channels 1 to 3.
        "(11, 101, 'Door', FALSE, TRUE, '7', FALSE), (12, 102, 'Door', FALSE, TRUE, '7', FALSE),"
        "(13, 103, 'Door', FALSE, TRUE, '7', FALSE), (14, 104, 'Door', FALSE, TRUE, '7', FALSE),"
        "(15, 101, 'Exit', FALSE, TRUE, '8', FALSE), (16, 102, 'Exit', TRUE, FALSE, '8', TRUE),"
        "(17, 103, 'Exit', FALSE, TRUE, '8', FALSE),"
        // Unit 200: "Door" on every channel, decided by its first pin.
        "(21, 201, 'Door', TRUE, TRUE, '300', FALSE), (22, 202, 'Door', FALSE, FALSE, '2', TRUE),"
        "(23, 203, 'Door', FALSE, FALSE, '2', TRUE), (24, 204, 'Door', FALSE, FALSE, '2', TRUE),"
        // Unit 300: one channel, one pin.
        "(31, 301, 'Lamp', TRUE, TRUE, '0', FALSE)");
    // Each link sits on a non-first channel or a one-channel unit, so a moved link shows which
    // unit's first channel it followed.
    scheduleLinks("103, 202, 301");
    recordUpdates();

    ASSERT_TRUE(migrator->adjustIoPin());

    // Door in unit 100 has no enabled pin and stays as it was. Exit follows pin 16: enabled, not
    // pulsing, so intervals become 0 and Invert turns TRUE.
    EXPECT_EQ(pinSettings(11, 17), (Rows{{"11", "f", "t", "7", "f"},
                                         {"12", "f", "t", "7", "f"},
                                         {"13", "f", "t", "7", "f"},
                                         {"14", "f", "t", "7", "f"},
                                         {"15", "t", "f", "0", "t"},
                                         {"16", "t", "f", "0", "t"},
                                         {"17", "t", "f", "0", "t"}}));
    EXPECT_EQ(pinSettings(21, 24), (Rows{{"21", "t", "t", "300", "f"},
                                         {"22", "t", "t", "300", "f"},
                                         {"23", "t", "t", "300", "f"},
                                         {"24", "t", "t", "300", "f"}}));
    // Pin 31 pulses with interval '0', so only the interval is left out of its statement.
    EXPECT_EQ(pinSettings(31, 31), (Rows{{"31", "t", "t", "0", "f"}}));
    // Each unit's links follow its own first channel.
    EXPECT_EQ(tgtRows("SELECT \"IoBoxID\" FROM \"Schedule2IoPin\" ORDER BY 1"),
              (Rows{{"101"}, {"201"}, {"301"}}));
    // A group of one box has no links to move and sends no link statement.
    EXPECT_EQ(sentUpdates(),
              (std::vector<std::string>{
                  "UPDATE \"Schedule2IoPin\" SET \"IoBoxID\" = 101 WHERE \"IoBoxID\" IN (102, 103, "
                  "104);",
                  "UPDATE \"IoPin\" SET \"Enable\" = TRUE , \"Pulse\" = FALSE , \"PulseInterval\" "
                  "=  0 , \"Invert\" = TRUE WHERE \"ID\" IN (15, 16, 17); ",
                  "UPDATE \"Schedule2IoPin\" SET \"IoBoxID\" = 101 WHERE \"IoBoxID\" IN (102, "
                  "103);",
                  "UPDATE \"IoPin\" SET \"Enable\" = TRUE , \"Pulse\" = TRUE , \"PulseInterval\" "
                  "= 300 , \"Invert\" = FALSE WHERE \"ID\" IN (21, 22, 23, 24); ",
                  "UPDATE \"Schedule2IoPin\" SET \"IoBoxID\" = 201 WHERE \"IoBoxID\" IN (202, 203, "
                  "204);",
                  "UPDATE \"IoPin\" SET \"Enable\" = TRUE , \"Pulse\" = TRUE , \"Invert\" = "
                  "FALSE WHERE \"ID\" IN (31); "}));
    EXPECT_EQ(log->count("Finished adjusting table: IoPin"), 1);
}

// Intervals that are empty, NULL or not a number are never written to the other pins; those pins
// keep what they had.
TEST_F(AdjustIoPinTest, IntervalThatIsNoNumberLeavesIntervalsAlone) {
    // A pin that never pulsed has no interval; other text must not reach the
    // statement either.
    addUnit(100);
    addUnit(200);
    // Pin 21's interval holds text that would add a Name assignment if it were pasted into the
    // statement.
    pins(
        "(11, 101, 'A', TRUE, TRUE, '', TRUE), (12, 102, 'A', FALSE, FALSE, '12', FALSE),"
        "(13, 103, 'A', FALSE, FALSE, '13', FALSE), (14, 104, 'A', FALSE, FALSE, NULL, FALSE),"
        "(21, 201, 'A', TRUE, TRUE, '1 , \"Name\" = ''x''', FALSE),"
        "(22, 202, 'A', FALSE, FALSE, '22', TRUE),"
        "(23, 203, 'A', FALSE, FALSE, '23', TRUE), (24, 204, 'A', FALSE, FALSE, '24', TRUE)");

    ASSERT_TRUE(migrator->adjustIoPin());

    EXPECT_EQ(pinSettings(11, 14), (Rows{{"11", "t", "t", "", "t"},
                                         {"12", "t", "t", "12", "t"},
                                         {"13", "t", "t", "13", "t"},
                                         {"14", "t", "t", test_support::kNull, "t"}}));
    // Pin 21's text survives as stored, with the doubled quote read back as one.
    EXPECT_EQ(pinSettings(21, 24), (Rows{{"21", "t", "t", "1 , \"Name\" = 'x'", "f"},
                                         {"22", "t", "t", "22", "f"},
                                         {"23", "t", "t", "23", "f"},
                                         {"24", "t", "t", "24", "f"}}));
    // No pin's Name changed, showing the interval text was never spliced into the statement.
    EXPECT_EQ(tgtValue("SELECT count(*) FROM \"IoPin\" WHERE \"Name\" <> 'A'"), "0");
    // Leaving the interval out also means no statement fails.
    EXPECT_EQ(log->count("Failed to Execute SQL: "), 0);
}

// Pin 1 sits on device 1, which is not a Type 48 channel. No group forms, nothing is updated, and
// only the begin and finish lines are logged.
TEST_F(AdjustIoPinTest, NoChannelPinsLogsOnlyTheTwoLines) {
    tgt("INSERT INTO \"IoPin\" (\"ID\", \"IoBoxID\", \"PinNumber\", \"Enable\") VALUES (1, 1, 1, "
        "TRUE);");

    ASSERT_TRUE(migrator->adjustIoPin());

    EXPECT_EQ(log->count("Begin to adjust table: IoPin"), 1);
    EXPECT_EQ(log->count("Finished adjusting table: IoPin"), 1);
    EXPECT_EQ(log->messages().size(), 2u);
    // The pin keeps exactly the values its insert gave it, with PulseInterval still NULL.
    EXPECT_EQ(pinSettings(1, 1), (Rows{{"1", "t", "f", test_support::kNull, "f"}}));
}

}  // namespace
