-- recordserver as the newer release ships it, loaded after target.sql: the
-- rows a fresh target holds before any migration. None of them belongs to a
-- migration, and the migration must neither refuse nor lose them.
--
-- The server's own pseudo device (IDs from 2000000000 up) with its property
-- and address rows, property rows of a pseudo device without a device row,
-- one of its pins (an ID no migrated pin uses), the system's alert setting
-- and its storage setting.
INSERT INTO "Device" VALUES (2000000000, 10, 0, FALSE, 0, 'Recording Server IO', 0);
INSERT INTO "DeviceProperty" VALUES
    (2000000000, 'Name', 'Recording Server IO'),
    (2000000000, 'Category', 'IO Box'),
    (2000000001, 'Name', 'Recording Server Audio'),
    (2000000001, 'Audio Record', '0');
INSERT INTO "PortProperty" VALUES
    (2000000000, 'Server Name', 'localhost'),
    (2000000000, 'Server Port', '0');
INSERT INTO "IoPin" VALUES (2000000000, 2000000000, 1, 1, 'Server Input 1', FALSE, FALSE, '0', FALSE);
SELECT setval('"IoPin_ID_seq"', 2000000000, TRUE);
INSERT INTO "SystemAlertSetting" VALUES (FALSE, FALSE, TRUE, TRUE, 2700000, 0);
INSERT INTO "StorageSetting" ("CleanupEnable", "CleanupStartTime", "StorageMode")
    VALUES (FALSE, 120, 2);
