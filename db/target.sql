-- recordserver: the server database of the newer release of the recording
-- system (device inventory and properties, I/O pins, schedules, cleanup jobs,
-- storage, alert settings, camera groups, detection settings).
--
-- The migration fills most tables with INSERTs that name no columns
-- ("INSERT INTO "T" VALUES ($1, ..., $n)"), and reads some tables back by
-- column position, so the column ORDER and COUNT of every table below is part
-- of the contract; comments mark the positions that are written or read by
-- position (0-based).
--
-- Every value arrives as text, and a NULL of the older release arrives as the
-- empty text ''. A column that can receive '' (a NULL read from the older
-- release, or a value the migration leaves empty on purpose) is text here;
-- '' is no valid integer, boolean or timestamp.
--
-- Foreign keys: a refused insert for a foreign key is the one error the
-- migration tolerates; it drops the row. The keys below are how links to
-- cameras that are no longer in the inventory are dropped. A failed migration
-- truncates "Device", "StorageLocation", "DeviceProperty", "IoPin",
-- "IoPin2Camera", "PortProperty", "CameraGroup", "DynamicMask", "MetaFilter",
-- "SystemOutputPin", "Limitation", "StorageSetting" and "SystemAlertSetting"
-- with CASCADE; every other migrated table refers to one of them, directly or
-- through another table, so the cascade empties it too. "DeviceProperty",
-- "PortProperty", "IoPin" and "IoPin2Camera" are filled before the inventory
-- and so must not refer to "Device".

-- ---------------------------------------------------------------------------
-- Sequences. "CameraGroup_KeyID_seq" keeps the name it had when the group key
-- column was called "KeyID"; it numbers "CameraGroup"."ID".
-- ---------------------------------------------------------------------------
CREATE SEQUENCE "CameraGroup_KeyID_seq";
CREATE SEQUENCE "Device_ID_seq";
CREATE SEQUENCE "DynamicMask_ID_seq";
CREATE SEQUENCE "IoPin_ID_seq";
CREATE SEQUENCE "MetaFilter_ID_seq";
CREATE SEQUENCE "MotionDetectionPoint_ID_seq";
CREATE SEQUENCE "Schedule_ID_seq";
CREATE SEQUENCE "StorageLocation_ID_seq";
CREATE SEQUENCE "SystemOutputPin_ID_seq";
CREATE SEQUENCE "MotionDetectionInfo_ID_seq";
CREATE SEQUENCE "MotionDetectionSchedule_ID_seq";

-- ---------------------------------------------------------------------------
-- Device inventory
-- ---------------------------------------------------------------------------

-- Seven columns: the older release's five plus "TypeName" and "ParentID".
-- Child devices (encoder unit, audio devices, IO boxes) point at the device
-- they belong to through "ParentID"; 0 means no parent. "ParentID" has no
-- foreign key: 0 is no device, and the devices of one unit are written in no
-- particular order, so a child may arrive before the device it names.
CREATE TABLE "Device" (
    "ID"         bigint  NOT NULL DEFAULT nextval('"Device_ID_seq"'),  -- 0
    "Category"   integer NOT NULL,                -- 1: 9 camera, 10 IO box, 14 audio, 16 encoder
    "Type"       integer NOT NULL,                -- 2: model family code (48 channel of an encoder unit)
    "Deleted"    boolean NOT NULL DEFAULT false,  -- 3
    "IndexOrder" integer NOT NULL DEFAULT 0,      -- 4
    "TypeName"   text             DEFAULT '',     -- 5: model name, may be empty
    "ParentID"   bigint  NOT NULL DEFAULT 0,      -- 6
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "Device_ID_seq" OWNED BY "Device"."ID";
CREATE INDEX "Device_ParentID_IndexOrder_idx" ON "Device" ("ParentID", "IndexOrder");
CREATE INDEX "Device_Category_Type_idx" ON "Device" ("Category", "Type");

-- (DeviceID, Name, Value) triples. No primary key: a device may carry the same
-- name twice. No foreign key to "Device": it is filled before the inventory,
-- and the server's pseudo devices (IDs from 2000000000 up) have properties but
-- no device row. "Value" may be NULL (a stream setting without a value).
CREATE TABLE "DeviceProperty" (
    "DeviceID" bigint NOT NULL,  -- 0
    "Name"     text   NOT NULL,  -- 1
    "Value"    text              -- 2
);
CREATE INDEX "DeviceProperty_DeviceID_Name_idx" ON "DeviceProperty" ("DeviceID", "Name");
CREATE INDEX "DeviceProperty_Name_Value_idx" ON "DeviceProperty" ("Name", "Value");

-- A device's network address ("Server Name", "Server Port") as triples; the
-- devices of one physical unit share it. No foreign key to "Device" (filled
-- before the inventory; rows of devices that were not written are deleted
-- afterwards).
CREATE TABLE "PortProperty" (
    "DeviceID" bigint NOT NULL,  -- 0
    "Name"     text   NOT NULL,  -- 1
    "Value"    text              -- 2
);
CREATE INDEX "PortProperty_DeviceID_Name_idx" ON "PortProperty" ("DeviceID", "Name");
CREATE INDEX "PortProperty_Name_Value_idx" ON "PortProperty" ("Name", "Value");

-- ---------------------------------------------------------------------------
-- I/O pins
-- ---------------------------------------------------------------------------

-- Nine columns, written by position. Type 1001 pins stand for a camera's motion
-- detection and hold the camera's ID in "PinNumber". No foreign key to
-- "Device": filled before the inventory, and pins may belong to the server's
-- pseudo devices.
CREATE TABLE "IoPin" (
    "ID"            bigint  NOT NULL DEFAULT nextval('"IoPin_ID_seq"'),  -- 0
    "IoBoxID"       bigint  NOT NULL,                -- 1: device owning the pin
    "PinNumber"     bigint  NOT NULL,                -- 2
    "Type"          integer NOT NULL DEFAULT 0,      -- 3: 1001 motion detection; 1, 1002, 1004 inputs
    "Name"          text,                            -- 4
    "Enable"        boolean NOT NULL DEFAULT false,  -- 5
    "Pulse"         boolean NOT NULL DEFAULT false,  -- 6
    -- 7: milliseconds. Text, because a pin that never pulsed has no interval
    -- in the older release and arrives with the empty text; numbers written
    -- into it are stored as their decimal text.
    "PulseInterval" text,
    "Invert"        boolean NOT NULL DEFAULT false,  -- 8
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "IoPin_ID_seq" OWNED BY "IoPin"."ID";
CREATE INDEX "IoPin_IoBoxID_PinNumber_idx" ON "IoPin" ("IoBoxID", "PinNumber");
CREATE INDEX "IoPin_Type_idx" ON "IoPin" ("Type");

-- Four columns, written by position. References its pin (the pins are in
-- before the links); not the camera, which is written later.
CREATE TABLE "IoPin2Camera" (
    "IoPinID"        bigint  NOT NULL REFERENCES "IoPin" ("ID") ON DELETE CASCADE,  -- 0
    "CameraID"       bigint  NOT NULL,            -- 1
    "RemoteServerID" integer NOT NULL DEFAULT 0,  -- 2: always 0, only this server's links are kept
    "PresetNumber"   integer NOT NULL DEFAULT 0   -- 3
);
CREATE INDEX "IoPin2Camera_IoPinID_idx" ON "IoPin2Camera" ("IoPinID");
CREATE INDEX "IoPin2Camera_CameraID_idx" ON "IoPin2Camera" ("CameraID");

-- Six columns, written by position.
CREATE TABLE "SystemOutputPin" (
    "ID"            bigint  NOT NULL DEFAULT nextval('"SystemOutputPin_ID_seq"'),  -- 0
    "Name"          text,                            -- 1
    "PinNumber"     integer NOT NULL DEFAULT 0,      -- 2
    "Enable"        boolean NOT NULL DEFAULT false,  -- 3
    "Invert"        boolean NOT NULL DEFAULT false,  -- 4
    "PulseDuration" integer NOT NULL DEFAULT 0,      -- 5
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "SystemOutputPin_ID_seq" OWNED BY "SystemOutputPin"."ID";

-- ---------------------------------------------------------------------------
-- Audio links, camera groups
-- ---------------------------------------------------------------------------

-- Three columns: audio device, the device it serves (a camera, or the unit it
-- belongs to), position (0 for the unit, 1 to 4 for the unit's cameras).
-- Both ends are devices: a link to a device that is not in the inventory is
-- refused and so dropped. No unique key: links are rebuilt per unit.
CREATE TABLE "Audio2Camera" (
    "AudioID"  bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,  -- 0
    "CameraID" bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,  -- 1
    "Position" integer NOT NULL DEFAULT 0                                      -- 2
);
CREATE INDEX "Audio2Camera_AudioID_idx" ON "Audio2Camera" ("AudioID");
CREATE INDEX "Audio2Camera_CameraID_idx" ON "Audio2Camera" ("CameraID");

-- Five columns, written by position with their IDs.
CREATE TABLE "CameraGroup" (
    "ID"           bigint  NOT NULL DEFAULT nextval('"CameraGroup_KeyID_seq"'),  -- 0
    "Name"         text,                        -- 1
    "Description"  text,                        -- 2
    "DisplayOrder" integer NOT NULL DEFAULT 0,  -- 3
    "OwnerUserID"  integer NOT NULL DEFAULT 0,  -- 4
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "CameraGroup_KeyID_seq" OWNED BY "CameraGroup"."ID";

-- Five columns, written by position. A member belongs to its group and is a
-- camera of the inventory: members whose camera is gone are dropped.
CREATE TABLE "CameraGroup2Camera" (
    "CameraGroupID"    bigint  NOT NULL REFERENCES "CameraGroup" ("ID") ON DELETE CASCADE,  -- 0
    "CameraID"         bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,       -- 1
    "Position"         integer NOT NULL DEFAULT 0,  -- 2
    "DwellTime"        integer NOT NULL DEFAULT 0,  -- 3
    "RemoteServerName" text                         -- 4: '' for cameras of this server
);
CREATE INDEX "CameraGroup2Camera_CameraGroupID_idx" ON "CameraGroup2Camera" ("CameraGroupID");
CREATE INDEX "CameraGroup2Camera_CameraID_idx" ON "CameraGroup2Camera" ("CameraID");

-- ---------------------------------------------------------------------------
-- Storage and system settings
-- ---------------------------------------------------------------------------

-- Twenty-three columns, written by position.
CREATE TABLE "StorageLocation" (
    "ID"                bigint  NOT NULL DEFAULT nextval('"StorageLocation_ID_seq"'),  -- 0
    "StorageType"       integer NOT NULL DEFAULT 1,      -- 1: 1 local folder
    "RecordingTypeMask" integer NOT NULL DEFAULT 7,      -- 2
    "Name"              text,                            -- 3
    "Path"              text,                            -- 4
    "MinFreeSpace"      bigint  NOT NULL DEFAULT 52428800,  -- 5: bytes
    "Enable"            boolean NOT NULL DEFAULT true,   -- 6
    "IsNetworkPath"     boolean NOT NULL DEFAULT false,  -- 7
    "Priority"          integer NOT NULL DEFAULT 1,      -- 8
    "LowSpacePercent"   integer NOT NULL DEFAULT 10,     -- 9
    "RetryCount"        integer NOT NULL DEFAULT 3,      -- 10
    "RetryInterval"     integer NOT NULL DEFAULT 30,     -- 11: seconds
    "MaxSize"           bigint  NOT NULL DEFAULT 0,      -- 12: bytes, 0 unlimited
    "ReadOnly"          boolean NOT NULL DEFAULT false,  -- 13
    "WriteMode"         integer NOT NULL DEFAULT 1,      -- 14
    "CleanupMode"       integer NOT NULL DEFAULT 1,      -- 15
    "OverwriteWhenFull" boolean NOT NULL DEFAULT false,  -- 16
    "FileSplitMode"     integer NOT NULL DEFAULT 2,      -- 17
    "FileSplitMinutes"  integer NOT NULL DEFAULT 10,     -- 18
    "Online"            boolean NOT NULL DEFAULT true,   -- 19
    "IndexMode"         integer NOT NULL DEFAULT 2,      -- 20
    "IndexInterval"     integer NOT NULL DEFAULT 10,     -- 21
    "StreamTypeMask"    integer NOT NULL DEFAULT 23,     -- 22
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "StorageLocation_ID_seq" OWNED BY "StorageLocation"."ID";

-- Three columns, written by position. Both ends must exist: the camera in the
-- inventory (links of cameras that are gone are dropped) and the storage
-- location (written before the links). No unique key: several old locations
-- of one camera all become the one location of the newer release.
CREATE TABLE "Camera2StorageLocation" (
    "CameraID"          bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,           -- 0
    "StorageLocationID" bigint  NOT NULL REFERENCES "StorageLocation" ("ID") ON DELETE CASCADE,  -- 1
    "RecordingTypeMask" integer NOT NULL DEFAULT 23                                             -- 2
);
CREATE INDEX "Camera2StorageLocation_CameraID_idx" ON "Camera2StorageLocation" ("CameraID");
CREATE INDEX "Camera2StorageLocation_StorageLocationID_idx" ON "Camera2StorageLocation" ("StorageLocationID");

-- Inserted with its columns named, so only these three are known; no key.
-- The newer release ships a row of its own, and the migration adds one.
-- (db/target_storage_setting_id.sql gives it an "ID" with its own sequence,
-- as some installations of the newer release have it.)
CREATE TABLE "StorageSetting" (
    "CleanupEnable"    boolean NOT NULL DEFAULT true,
    "CleanupStartTime" integer NOT NULL DEFAULT 0,  -- minutes after midnight
    "StorageMode"      integer NOT NULL DEFAULT 1
);

-- Six columns, written by position; one row, replaced as a whole.
CREATE TABLE "SystemAlertSetting" (
    "AlertVideoLoss"        boolean NOT NULL DEFAULT false,    -- 0
    "AlertDiskFull"         boolean NOT NULL DEFAULT false,    -- 1
    "AlertRecordingFailure" boolean NOT NULL DEFAULT true,     -- 2
    "AlertServiceStopped"   boolean NOT NULL DEFAULT true,     -- 3
    "AlertRepeatInterval"   integer NOT NULL DEFAULT 2700000,  -- 4: milliseconds
    "AlertLevel"            integer NOT NULL DEFAULT 0         -- 5
);

-- ---------------------------------------------------------------------------
-- Motion detection and other per-camera detection settings
-- ---------------------------------------------------------------------------

-- Seventeen columns, written by position with their IDs. A configuration
-- belongs to a camera of the inventory: configurations of cameras that are
-- gone are dropped (and with them their points).
CREATE TABLE "MotionDetectionInfo" (
    "ID"              bigint  NOT NULL DEFAULT nextval('"MotionDetectionInfo_ID_seq"'),  -- 0
    "CameraID"        bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,     -- 1
    "Name"            text,                          -- 2
    "PreviewImage"    text,                          -- 3: emptied by the migration ('')
    "Enable"          boolean NOT NULL DEFAULT true,
    "Sensitivity"     integer NOT NULL DEFAULT 0,
    "Threshold"       integer NOT NULL DEFAULT 0,
    "MinObjectWidth"  integer NOT NULL DEFAULT 0,
    "MinObjectHeight" integer NOT NULL DEFAULT 0,
    "MaxObjectWidth"  integer NOT NULL DEFAULT 0,
    "MaxObjectHeight" integer NOT NULL DEFAULT 0,
    "DetectionMode"   integer NOT NULL DEFAULT 0,
    "GridColumns"     integer NOT NULL DEFAULT 0,
    "GridRows"        integer NOT NULL DEFAULT 0,
    "AlarmDuration"   integer NOT NULL DEFAULT 0,
    "ReferenceWidth"  integer NOT NULL DEFAULT 0,
    "ReferenceHeight" integer NOT NULL DEFAULT 0,    -- 16
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "MotionDetectionInfo_ID_seq" OWNED BY "MotionDetectionInfo"."ID";
CREATE INDEX "MotionDetectionInfo_CameraID_idx" ON "MotionDetectionInfo" ("CameraID");

-- Six columns, written by position with their IDs. A point belongs to its
-- configuration: points of dropped configurations are dropped too.
CREATE TABLE "MotionDetectionPoint" (
    "ID"                    bigint  NOT NULL DEFAULT nextval('"MotionDetectionPoint_ID_seq"'),  -- 0
    "MotionDetectionInfoID" bigint  NOT NULL REFERENCES "MotionDetectionInfo" ("ID") ON DELETE CASCADE,  -- 1
    "AreaNumber"            integer NOT NULL DEFAULT 0,  -- 2
    "PointIndex"            integer NOT NULL DEFAULT 0,  -- 3
    "X"                     integer NOT NULL DEFAULT 0,  -- 4
    "Y"                     integer NOT NULL DEFAULT 0,  -- 5
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "MotionDetectionPoint_ID_seq" OWNED BY "MotionDetectionPoint"."ID";
CREATE INDEX "MotionDetectionPoint_MotionDetectionInfoID_idx" ON "MotionDetectionPoint" ("MotionDetectionInfoID");

-- Eight columns; the ID comes from the sequence, the rest by position. A mask
-- belongs to a camera of the inventory.
CREATE TABLE "DynamicMask" (
    "ID"           bigint  NOT NULL DEFAULT nextval('"DynamicMask_ID_seq"'),  -- 0
    "CameraID"     bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,  -- 1
    "MaskType"     integer NOT NULL DEFAULT 0,     -- 2
    "Area"         text,                           -- 3
    "Color"        integer NOT NULL DEFAULT 0,     -- 4
    "Transparency" integer NOT NULL DEFAULT 0,     -- 5
    "MosaicLevel"  integer NOT NULL DEFAULT 0,     -- 6
    "Enable"       boolean NOT NULL DEFAULT true,  -- 7
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "DynamicMask_ID_seq" OWNED BY "DynamicMask"."ID";
CREATE INDEX "DynamicMask_CameraID_idx" ON "DynamicMask" ("CameraID");

-- Eleven columns, written by position: stream limits of a device of the
-- inventory.
CREATE TABLE "Limitation" (
    "DeviceID"       bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,  -- 0
    "Resolution"     text,                           -- 1
    "VideoCodec"     text,                           -- 2
    "MaxFrameRate"   integer NOT NULL DEFAULT 0,     -- 3
    "MaxBitRate"     integer NOT NULL DEFAULT 0,     -- 4
    "MaxQuality"     integer NOT NULL DEFAULT 0,     -- 5
    "StreamNumber"   integer NOT NULL DEFAULT 0,     -- 6
    "Revision"       integer NOT NULL DEFAULT 0,     -- 7
    "RemoteServerID" integer NOT NULL DEFAULT 0,     -- 8
    "Signature"      text,                           -- 9: emptied by the migration ('')
    "Enable"         boolean NOT NULL DEFAULT true   -- 10
);
CREATE INDEX "Limitation_DeviceID_idx" ON "Limitation" ("DeviceID");

-- Forty-nine columns, written by position with their IDs. A filter pack
-- belongs to a camera of the inventory.
CREATE TABLE "MetaFilter" (
    "ID"                 bigint  NOT NULL DEFAULT nextval('"MetaFilter_ID_seq"'),  -- 0
    "DeviceID"           bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,  -- 1
    "PackNo"             integer NOT NULL DEFAULT 0,   -- 2
    "Name"               text,                         -- 3
    "Enable"             boolean NOT NULL DEFAULT true,  -- 4
    "Sensitivity"        integer NOT NULL DEFAULT 0,   -- 5
    "MinObjectWidth"     integer NOT NULL DEFAULT 0,   -- 6
    "MinObjectHeight"    integer NOT NULL DEFAULT 0,   -- 7
    "FilterKind"         integer NOT NULL DEFAULT 0,   -- 8
    "MaxObjectWidth"     integer NOT NULL DEFAULT 0,   -- 9
    "MaxObjectHeight"    integer NOT NULL DEFAULT 0,   -- 10
    "MinSpeed"           integer NOT NULL DEFAULT 0,   -- 11
    "MaxSpeed"           integer NOT NULL DEFAULT 0,   -- 12
    "Direction"          integer NOT NULL DEFAULT 0,   -- 13
    "DirectionRange"     integer NOT NULL DEFAULT 0,   -- 14
    "StayTime"           integer NOT NULL DEFAULT 0,   -- 15
    "PassingLine"        text,                         -- 16
    "Area1X1"            integer NOT NULL DEFAULT 0,   -- 17
    "Area1Y1"            integer NOT NULL DEFAULT 0,
    "Area1X2"            integer NOT NULL DEFAULT 0,
    "Area1Y2"            integer NOT NULL DEFAULT 0,
    "Area1Enable"        integer NOT NULL DEFAULT 0,
    "Area1Mode"          integer NOT NULL DEFAULT 0,
    "Area2X1"            integer NOT NULL DEFAULT 0,   -- 23
    "Area2Y1"            integer NOT NULL DEFAULT 0,
    "Area2X2"            integer NOT NULL DEFAULT 0,
    "Area2Y2"            integer NOT NULL DEFAULT 0,
    "Area2Enable"        integer NOT NULL DEFAULT 0,
    "Area2Mode"          integer NOT NULL DEFAULT 0,
    "Area3X1"            integer NOT NULL DEFAULT 0,   -- 29
    "Area3Y1"            integer NOT NULL DEFAULT 0,
    "Area3X2"            integer NOT NULL DEFAULT 0,
    "Area3Y2"            integer NOT NULL DEFAULT 0,
    "Area3Enable"        integer NOT NULL DEFAULT 0,
    "Area3Mode"          integer NOT NULL DEFAULT 0,
    "Area4X1"            integer NOT NULL DEFAULT 0,   -- 35
    "Area4Y1"            integer NOT NULL DEFAULT 0,
    "Area4X2"            integer NOT NULL DEFAULT 0,
    "Area4Y2"            integer NOT NULL DEFAULT 0,
    "Area4Enable"        integer NOT NULL DEFAULT 0,
    "Area4Mode"          integer NOT NULL DEFAULT 0,   -- 40
    "ObjectFilterEnable" integer NOT NULL DEFAULT 0,   -- 41
    "ColorFilter"        integer NOT NULL DEFAULT 0,   -- 42
    "ColorValue"         integer NOT NULL DEFAULT 0,   -- 43
    "ColorRange"         integer NOT NULL DEFAULT 0,   -- 44
    "AlarmOutput"        integer NOT NULL DEFAULT 0,   -- 45
    "AlarmDuration"      integer NOT NULL DEFAULT 0,   -- 46
    "Revision"           integer NOT NULL DEFAULT 0,   -- 47
    "Comment"            text,                         -- 48
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "MetaFilter_ID_seq" OWNED BY "MetaFilter"."ID";
CREATE INDEX "MetaFilter_DeviceID_PackNo_idx" ON "MetaFilter" ("DeviceID", "PackNo");

-- ---------------------------------------------------------------------------
-- Recording schedules and what hangs off them
-- ---------------------------------------------------------------------------

-- Eighteen columns, written by position. One row per recording settings set;
-- every camera also has one default row (IsDefault). A schedule belongs to a
-- camera of the inventory: schedules of cameras that are gone (deleted or
-- unsupported devices of the older release) are dropped. "CameraID" is not
-- unique: a camera has its default row and any number of others.
CREATE TABLE "Schedule" (
    "ID"                bigint  NOT NULL DEFAULT nextval('"Schedule_ID_seq"'),  -- 0
    "CameraID"          bigint  NOT NULL REFERENCES "Device" ("ID") ON DELETE CASCADE,  -- 1
    "SequenceNo"        integer,                        -- 2
    "ScheduleType"      integer,                        -- 3: 1 daily, 2 weekly
    "Description"       text,                           -- 4: '' on default rows
    "IsDefault"         boolean DEFAULT false,          -- 5
    -- 6: 'YYYY-MM-DD hh:mm:ss'. Text: the older release leaves the start time
    -- of the schedule kind it does not use empty, and that arrives as ''.
    "StartTime"         text,
    "Duration"          integer,                        -- 7: seconds
    "DayOfWeekMask"     integer DEFAULT 127,            -- 8: bit 0 Sunday .. bit 6 Saturday
    "Priority"          integer DEFAULT 1,              -- 9
    "RecordingMode"     integer DEFAULT 0,              -- 10: 2 continuous, 4 alarm, 0 none
    "MotionTriggered"   boolean DEFAULT false,          -- 11
    "PreAlarmDuration"  integer DEFAULT 5,              -- 12: seconds
    "PostAlarmEnable"   boolean DEFAULT true,           -- 13
    "PostAlarmDuration" integer DEFAULT 10,             -- 14: seconds
    "Resolution"        text,                           -- 15: '' on default rows
    "FrameRate"         text,                           -- 16: '' on default rows
    "Quality"           text,                           -- 17: '' on default rows
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "Schedule_ID_seq" OWNED BY "Schedule"."ID";
CREATE INDEX "Schedule_CameraID_idx" ON "Schedule" ("CameraID");

-- Three columns, written by position (with their IDs, or with NEXTVAL for
-- links added by the migration). A link belongs to its schedule: links of
-- schedules that were not migrated are dropped. The configuration is named,
-- not keyed (names are not unique).
CREATE TABLE "MotionDetectionSchedule" (
    "ID"                      bigint NOT NULL DEFAULT nextval('"MotionDetectionSchedule_ID_seq"'),  -- 0
    "ScheduleID"              bigint NOT NULL REFERENCES "Schedule" ("ID") ON DELETE CASCADE,       -- 1
    "MotionDetectionInfoName" text,                                                                  -- 2
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "MotionDetectionSchedule_ID_seq" OWNED BY "MotionDetectionSchedule"."ID";
CREATE INDEX "MotionDetectionSchedule_ScheduleID_idx" ON "MotionDetectionSchedule" ("ScheduleID");

-- Seven columns, written by position: one cleanup job per camera, attached to
-- the camera's newest schedule (which is always in the table when the job is
-- written).
CREATE TABLE "CleanupJobSchedule" (
    "ScheduleID"      bigint  NOT NULL REFERENCES "Schedule" ("ID") ON DELETE CASCADE,  -- 0
    "Enable"          boolean NOT NULL DEFAULT false,  -- 1
    "OlderThan"       integer NOT NULL DEFAULT 30,     -- 2: days, continuous recordings
    "OlderThanAlarm"  integer NOT NULL DEFAULT 30,     -- 3: days, alarm recordings
    "OlderThanMotion" integer NOT NULL DEFAULT 30,     -- 4: days, motion recordings
    "OlderThanManual" integer NOT NULL DEFAULT 30,     -- 5: days, manual recordings
    "CleanupType"     integer NOT NULL DEFAULT 0,      -- 6
    PRIMARY KEY ("ScheduleID")
);

-- Five columns, written by position: a schedule triggered by a pin, the pin
-- named by its device and number. The link belongs to its schedule (schedules
-- are in before the links; links of schedules that were not migrated are
-- dropped). The pin end has no key: pins are not unique by device and number,
-- they may sit on the server's pseudo devices, and the channel pins of an
-- encoder unit are re-pointed at the unit's first channel afterwards. For that
-- last reason there is no unique key either.
CREATE TABLE "Schedule2IoPin" (
    "ScheduleID"     bigint  NOT NULL REFERENCES "Schedule" ("ID") ON DELETE CASCADE,  -- 0
    "IoBoxID"        bigint  NOT NULL,            -- 1
    "PinNumber"      bigint  NOT NULL,            -- 2
    "RemoteServerID" integer NOT NULL DEFAULT 0,  -- 3: always 0, only this server's links are kept
    "TriggerAction"  integer NOT NULL DEFAULT 0   -- 4
);
CREATE INDEX "Schedule2IoPin_ScheduleID_idx" ON "Schedule2IoPin" ("ScheduleID");
CREATE INDEX "Schedule2IoPin_IoBoxID_PinNumber_idx" ON "Schedule2IoPin" ("IoBoxID", "PinNumber");
