-- lumencourtvault: the configuration database of the older release of the
-- recording system (devices, their properties, I/O pins, schedules, detection
-- settings, storage, and the monitor layouts of the client application).
-- The migration reads it and changes it in one place only (the "TV Standard"
-- properties it normalises).
--
-- Many tables are read with SELECT * and their rows are addressed by column
-- position, so the column ORDER of every table below is part of the contract;
-- comments mark the positions the migration relies on (0-based).
--
-- NULL reads back as the empty text and would be copied into the newer
-- release's typed columns as ''. Columns whose values travel into the newer
-- release by position are therefore NOT NULL with a default wherever their type
-- is not text, as the older release always filled them.
--
-- The older release kept its configuration tables loosely coupled (devices are
-- marked "Deleted" rather than removed, property rows exist for the server's
-- own pseudo devices at IDs from 2000000000 up that have no "Device" row, links
-- may outlive what they point at). Only the layout contents hang off their
-- layout by foreign key.

-- ---------------------------------------------------------------------------
-- Sequences for the IDs this release hands out.
-- ---------------------------------------------------------------------------
CREATE SEQUENCE "Device_ID_seq";
CREATE SEQUENCE "IoPin_ID_seq";
CREATE SEQUENCE "CameraGroup_KeyID_seq";
CREATE SEQUENCE "StorageLocation_ID_seq";
CREATE SEQUENCE "MotionDetectionInfo_ID_seq";
CREATE SEQUENCE "MotionDetectionPoint_ID_seq";
CREATE SEQUENCE "Schedule_ID_seq";
CREATE SEQUENCE "MotionDetectionSchedule_ID_seq";
CREATE SEQUENCE "DynamicMask_ID_seq";
CREATE SEQUENCE "MetaFilter_ID_seq";
CREATE SEQUENCE "SystemOutputPin_ID_seq";
CREATE SEQUENCE "Layout_ID_seq";
CREATE SEQUENCE "Image_ID_seq";
CREATE SEQUENCE "ImageControl_ID_seq";

-- ---------------------------------------------------------------------------
-- Devices and their properties
-- ---------------------------------------------------------------------------

-- Five columns, copied by position into the first five of the newer release's
-- "Device" (which adds "TypeName" and "ParentID").
CREATE TABLE "Device" (
    "ID"         bigint  NOT NULL DEFAULT nextval('"Device_ID_seq"'),  -- 0
    "Category"   integer NOT NULL,                  -- 1: 9 camera, 10 IO box, 14 audio, 16 encoder
    "Type"       integer NOT NULL,                  -- 2: model family code
    "Deleted"    boolean NOT NULL DEFAULT false,    -- 3
    "IndexOrder" integer NOT NULL DEFAULT 0,        -- 4: order of the devices at one address
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "Device_ID_seq" OWNED BY "Device"."ID";
CREATE INDEX "Device_Category_Type_idx" ON "Device" ("Category", "Type");

-- (DeviceID, Name, Value) triples; a name may occur more than once per device.
-- No key to "Device": the server's pseudo devices (IDs from 2000000000 up)
-- carry properties without a device row.
CREATE TABLE "DeviceProperty" (
    "DeviceID" bigint NOT NULL,  -- 0
    "Name"     text   NOT NULL,  -- 1
    "Value"    text              -- 2
);
CREATE INDEX "DeviceProperty_DeviceID_Name_idx" ON "DeviceProperty" ("DeviceID", "Name");
CREATE INDEX "DeviceProperty_Name_Value_idx" ON "DeviceProperty" ("Name", "Value");

-- A device's network address ("Server Name", "Server Port") and other port
-- settings, as (DeviceID, Name, Value) triples.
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

-- Nine columns, copied by position. Type 1001 pins stand for a camera's motion
-- detection and hold the camera's ID in "PinNumber".
CREATE TABLE "IoPin" (
    "ID"            bigint  NOT NULL DEFAULT nextval('"IoPin_ID_seq"'),  -- 0
    "IoBoxID"       bigint  NOT NULL,                -- 1: device owning the pin
    "PinNumber"     bigint  NOT NULL,                -- 2
    "Type"          integer NOT NULL DEFAULT 0,      -- 3: 1001 motion detection; 1, 1002, 1004 inputs
    "Name"          text,                            -- 4
    "Enable"        boolean NOT NULL DEFAULT false,  -- 5
    "Pulse"         boolean NOT NULL DEFAULT false,  -- 6: switched on by the migration when index 7 is not 0
    "PulseInterval" integer,                         -- 7: milliseconds; NULL when the pin never pulsed
    "Invert"        boolean NOT NULL DEFAULT false,  -- 8
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "IoPin_ID_seq" OWNED BY "IoPin"."ID";
CREATE INDEX "IoPin_IoBoxID_PinNumber_idx" ON "IoPin" ("IoBoxID", "PinNumber");

-- Four columns; only rows of this server (index 2 = 0) are migrated.
CREATE TABLE "IoPin2Camera" (
    "IoPinID"        bigint  NOT NULL,            -- 0
    "CameraID"       bigint  NOT NULL,            -- 1
    "RemoteServerID" integer,                     -- 2: 0 for this server; NULL or other for remote ones
    "PresetNumber"   integer NOT NULL DEFAULT 0   -- 3
);
CREATE INDEX "IoPin2Camera_IoPinID_idx" ON "IoPin2Camera" ("IoPinID");
CREATE INDEX "IoPin2Camera_CameraID_idx" ON "IoPin2Camera" ("CameraID");

-- Five columns; a schedule triggered by a pin (pins are named by device and
-- pin number). Only rows of this server (index 3 = 0) are migrated.
CREATE TABLE "Schedule2IoPin" (
    "ScheduleID"     bigint  NOT NULL,            -- 0
    "IoBoxID"        bigint  NOT NULL,            -- 1
    "PinNumber"      bigint  NOT NULL,            -- 2
    "RemoteServerID" integer,                     -- 3: 0 for this server
    "TriggerAction"  integer NOT NULL DEFAULT 0   -- 4
);
CREATE INDEX "Schedule2IoPin_ScheduleID_idx" ON "Schedule2IoPin" ("ScheduleID");
CREATE INDEX "Schedule2IoPin_IoBoxID_PinNumber_idx" ON "Schedule2IoPin" ("IoBoxID", "PinNumber");

-- Six columns, copied unchanged.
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
-- Audio links, camera groups, storage
-- ---------------------------------------------------------------------------

-- Three columns: audio device, the device it serves, position (0 for the link
-- to a parent device, 1 to 4 for the parent's cameras).
CREATE TABLE "Audio2Camera" (
    "AudioID"  bigint  NOT NULL,           -- 0
    "CameraID" bigint  NOT NULL,           -- 1
    "Position" integer NOT NULL DEFAULT 0  -- 2
);
CREATE INDEX "Audio2Camera_AudioID_idx" ON "Audio2Camera" ("AudioID");

-- Five columns, copied with their IDs.
CREATE TABLE "CameraGroup" (
    "ID"           bigint  NOT NULL DEFAULT nextval('"CameraGroup_KeyID_seq"'),  -- 0
    "Name"         text,                        -- 1
    "Description"  text,                        -- 2
    "DisplayOrder" integer NOT NULL DEFAULT 0,  -- 3
    "OwnerUserID"  integer NOT NULL DEFAULT 0,  -- 4: user accounts are not migrated, reset to 0
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "CameraGroup_KeyID_seq" OWNED BY "CameraGroup"."ID";

-- Five columns; members of other servers carry that server's name at index 4
-- and are not migrated.
CREATE TABLE "CameraGroup2Camera" (
    "CameraGroupID"    bigint  NOT NULL,            -- 0
    "CameraID"         bigint  NOT NULL,            -- 1
    "Position"         integer NOT NULL DEFAULT 0,  -- 2
    "DwellTime"        integer NOT NULL DEFAULT 0,  -- 3
    "RemoteServerName" text                         -- 4: NULL for cameras of this server
);
CREATE INDEX "CameraGroup2Camera_CameraGroupID_idx" ON "CameraGroup2Camera" ("CameraGroupID");

-- Storage folders of the older release; only "SystemAlertDiskFull" is read.
CREATE TABLE "StorageLocation" (
    "ID"                  bigint  NOT NULL DEFAULT nextval('"StorageLocation_ID_seq"'),
    "Name"                text,
    "Path"                text,
    "MinFreeSpace"        bigint  NOT NULL DEFAULT 52428800,
    "Enable"              boolean NOT NULL DEFAULT true,
    "SystemAlertDiskFull" boolean NOT NULL DEFAULT false,
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "StorageLocation_ID_seq" OWNED BY "StorageLocation"."ID";

-- Three columns; the newer release has one storage location, so indexes 1 and
-- 2 are overwritten on the way.
CREATE TABLE "Camera2StorageLocation" (
    "CameraID"          bigint  NOT NULL,           -- 0
    "StorageLocationID" bigint  NOT NULL,           -- 1
    "RecordingTypeMask" integer NOT NULL DEFAULT 0  -- 2
);
CREATE INDEX "Camera2StorageLocation_CameraID_idx" ON "Camera2StorageLocation" ("CameraID");

-- ---------------------------------------------------------------------------
-- Motion detection and other per-camera detection settings
-- ---------------------------------------------------------------------------

-- Seventeen columns, copied by position with their IDs.
CREATE TABLE "MotionDetectionInfo" (
    "ID"              bigint  NOT NULL DEFAULT nextval('"MotionDetectionInfo_ID_seq"'),  -- 0
    "CameraID"        bigint  NOT NULL,             -- 1
    "Name"            text    NOT NULL DEFAULT '',  -- 2: configuration name, may be non-ASCII
    "PreviewImage"    text,                         -- 3: not carried over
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
    "ReferenceHeight" integer NOT NULL DEFAULT 0,   -- 16
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "MotionDetectionInfo_ID_seq" OWNED BY "MotionDetectionInfo"."ID";
CREATE INDEX "MotionDetectionInfo_CameraID_idx" ON "MotionDetectionInfo" ("CameraID");
CREATE INDEX "MotionDetectionInfo_Name_idx" ON "MotionDetectionInfo" ("Name");

-- Six columns, copied unchanged: the polygon corners of a configuration's areas.
CREATE TABLE "MotionDetectionPoint" (
    "ID"                    bigint  NOT NULL DEFAULT nextval('"MotionDetectionPoint_ID_seq"'),  -- 0
    "MotionDetectionInfoID" bigint  NOT NULL,            -- 1
    "AreaNumber"            integer NOT NULL DEFAULT 0,  -- 2
    "PointIndex"            integer NOT NULL DEFAULT 0,  -- 3
    "X"                     integer NOT NULL DEFAULT 0,  -- 4
    "Y"                     integer NOT NULL DEFAULT 0,  -- 5
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "MotionDetectionPoint_ID_seq" OWNED BY "MotionDetectionPoint"."ID";
CREATE INDEX "MotionDetectionPoint_MotionDetectionInfoID_idx" ON "MotionDetectionPoint" ("MotionDetectionInfoID");

-- Eight columns; new IDs in the newer release.
CREATE TABLE "DynamicMask" (
    "ID"           bigint  NOT NULL DEFAULT nextval('"DynamicMask_ID_seq"'),  -- 0
    "CameraID"     bigint  NOT NULL,                -- 1
    "MaskType"     integer NOT NULL DEFAULT 0,      -- 2: codes 2, 6 and 7 are mapped
    "Area"         text,                            -- 3
    "Color"        integer NOT NULL DEFAULT 0,      -- 4
    "Transparency" integer NOT NULL DEFAULT 0,      -- 5
    "MosaicLevel"  integer NOT NULL DEFAULT 0,      -- 6: reset where the mask type becomes 4
    "Enable"       boolean NOT NULL DEFAULT true,   -- 7
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "DynamicMask_ID_seq" OWNED BY "DynamicMask"."ID";
CREATE INDEX "DynamicMask_CameraID_idx" ON "DynamicMask" ("CameraID");

-- Eleven columns: stream limits per device; only rows of this server (index 8
-- = 0) are migrated, without their signature (index 9).
CREATE TABLE "Limitation" (
    "DeviceID"       bigint  NOT NULL,              -- 0
    "Resolution"     text,                          -- 1
    "VideoCodec"     text,                          -- 2
    "MaxFrameRate"   integer NOT NULL DEFAULT 0,    -- 3
    "MaxBitRate"     integer NOT NULL DEFAULT 0,    -- 4
    "MaxQuality"     integer NOT NULL DEFAULT 0,    -- 5
    "StreamNumber"   integer NOT NULL DEFAULT 0,    -- 6
    "Revision"       integer NOT NULL DEFAULT 0,    -- 7
    "RemoteServerID" integer,                       -- 8: 0 for this server
    "Signature"      text,                          -- 9
    "Enable"         boolean NOT NULL DEFAULT true  -- 10
);
CREATE INDEX "Limitation_DeviceID_idx" ON "Limitation" ("DeviceID");

-- Forty-nine columns, copied by position with their IDs.
CREATE TABLE "MetaFilter" (
    "ID"                 bigint  NOT NULL DEFAULT nextval('"MetaFilter_ID_seq"'),  -- 0
    "DeviceID"           bigint  NOT NULL,             -- 1
    "PackNo"             integer NOT NULL DEFAULT 0,   -- 2
    "Name"               text,                         -- 3
    "Enable"             boolean NOT NULL DEFAULT true,  -- 4
    "Sensitivity"        integer NOT NULL DEFAULT 0,   -- 5
    "MinObjectWidth"     integer NOT NULL DEFAULT 0,   -- 6
    "MinObjectHeight"    integer NOT NULL DEFAULT 0,   -- 7
    "FilterKind"         integer NOT NULL DEFAULT 0,   -- 8: 0 plain object filter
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
    "ObjectFilterEnable" integer NOT NULL DEFAULT 0,   -- 41: turned on for plain object filters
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
-- Recording schedules and cleanup jobs
-- ---------------------------------------------------------------------------

-- Thirty-eight columns, read with "Schedule".* by position (S0 to S37). A row
-- carries two recording settings sets: the continuous set (S8, S10 to S19,
-- S35, S36) and the alarm set (S9, S20 to S26, S32 to S34, S37).
CREATE TABLE "Schedule" (
    "ID"                    bigint    NOT NULL DEFAULT nextval('"Schedule_ID_seq"'),  -- S0
    "CameraID"              bigint    NOT NULL,                 -- S1
    "ScheduleType"          integer   NOT NULL DEFAULT 1,       -- S2: 1 daily, 2 weekly
    "Description"           text,                               -- S3
    "WeeklyStartTime"       timestamp without time zone,        -- S4: start of a weekly schedule
    "StartTime"             timestamp without time zone,        -- S5: start of a daily schedule
    "Duration"              integer   NOT NULL DEFAULT 0,       -- S6: seconds
    "Enable"                boolean   NOT NULL DEFAULT true,    -- S7
    "IsContinuousRecording" boolean   NOT NULL DEFAULT false,   -- S8: first set in use
    "IsAlarmRecording"      boolean   NOT NULL DEFAULT false,   -- S9: second set in use
    "Interval"              integer,                            -- S10: milliseconds per frame
    "VideoCodec"            text,                               -- S11
    "ResolutionIndex"       integer,                            -- S12
    "ImageQuality"          integer,                            -- S13: percent
    "ColorLevel"            integer,                            -- S14
    "AudioRecord"           boolean,                            -- S15
    "BitRate"               integer,                            -- S16
    "GopSize"               integer,                            -- S17
    "StreamMode"            integer,                            -- S18
    "FrameSkip"             integer,                            -- S19
    "AlarmInterval"         integer,                            -- S20
    "AlarmVideoCodec"       text,                               -- S21
    "AlarmResolutionIndex"  integer,                            -- S22
    "AlarmImageQuality"     integer,                            -- S23
    "AlarmColorLevel"       integer,                            -- S24
    "AlarmAudioRecord"      boolean,                            -- S25
    "AlarmBitRate"          integer,                            -- S26
    "PreAlarmDuration"      integer   NOT NULL DEFAULT 5,       -- S27: seconds
    "PostAlarmEnable"       boolean   NOT NULL DEFAULT true,    -- S28
    "PostAlarmDuration"     integer   NOT NULL DEFAULT 10,      -- S29: seconds
    "DayOfWeekMask"         integer   NOT NULL DEFAULT 127,     -- S30: bit 0 Sunday .. bit 6 Saturday
    "MotionTriggered"       boolean   NOT NULL DEFAULT false,   -- S31
    "AlarmGopSize"          integer,                            -- S32
    "AlarmStreamMode"       integer,                            -- S33
    "AlarmFrameSkip"        integer,                            -- S34
    "ImageWidth"            integer,                            -- S35: first set
    "ImageHeight"           integer,                            -- S36
    "AlarmImageWidth"       integer,                            -- S37: second set
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "Schedule_ID_seq" OWNED BY "Schedule"."ID";
CREATE INDEX "Schedule_CameraID_idx" ON "Schedule" ("CameraID");

-- A cleanup job belongs to one schedule (which names the camera).
CREATE TABLE "CleanupJobSchedule" (
    "ScheduleID"  bigint  NOT NULL,
    "Enable"      boolean NOT NULL DEFAULT true,
    "OlderThan"   integer NOT NULL DEFAULT 30,  -- days
    "CleanupType" integer NOT NULL DEFAULT 0,
    PRIMARY KEY ("ScheduleID")
);

-- Three columns: a schedule linked to a motion-detection configuration by the
-- configuration's name.
CREATE TABLE "MotionDetectionSchedule" (
    "ID"                      bigint NOT NULL DEFAULT nextval('"MotionDetectionSchedule_ID_seq"'),  -- 0
    "ScheduleID"              bigint NOT NULL,             -- 1
    "MotionDetectionInfoName" text   NOT NULL DEFAULT '',  -- 2
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "MotionDetectionSchedule_ID_seq" OWNED BY "MotionDetectionSchedule"."ID";
CREATE INDEX "MotionDetectionSchedule_ScheduleID_idx" ON "MotionDetectionSchedule" ("ScheduleID");

-- ---------------------------------------------------------------------------
-- Monitor layouts of the client application. Coordinates are in the client's
-- own layout units; the newer release scales them.
-- ---------------------------------------------------------------------------

-- At least 21 columns, read by position.
CREATE TABLE "Layout" (
    "ID"              bigint  NOT NULL DEFAULT nextval('"Layout_ID_seq"'),  -- 0
    "Name"            text    NOT NULL DEFAULT '',  -- 1
    "Description"     text,                         -- 2
    "GridColumns"     integer NOT NULL DEFAULT 1,   -- 3
    "GridRows"        integer NOT NULL DEFAULT 1,   -- 4
    "DisplayMode"     integer NOT NULL DEFAULT 0,   -- 5: 0 single, 1 and 2 multi-monitor
    "MonitorNumber"   integer,
    "BackgroundColor" integer,
    "BackgroundImage" text,
    "Width"           integer,
    "Height"          integer,                      -- 10
    "OwnerUserID"     integer,
    "IsShared"        boolean,
    "CreatedAt"       timestamp without time zone,
    "ModifiedAt"      timestamp without time zone,
    "AutoStart"       boolean,                      -- 15
    "SwitchInterval"  integer,
    "ShowToolbar"     boolean,
    "ShowStatusBar"   boolean,
    "FullScreen"      boolean,
    "Deleted"         boolean NOT NULL DEFAULT false,  -- 20: deleted layouts are not migrated
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "Layout_ID_seq" OWNED BY "Layout"."ID";
CREATE INDEX "Layout_Name_idx" ON "Layout" ("Name");

-- Still images placed on a layout; at least 18 columns, read by position.
CREATE TABLE "Image" (
    "ID"              bigint  NOT NULL DEFAULT nextval('"Image_ID_seq"'),  -- 0
    "LayoutID"        bigint  NOT NULL REFERENCES "Layout" ("ID") ON DELETE CASCADE,  -- 1
    "FileName"        text,                          -- 2
    "Name"            text,                          -- 3
    "ZOrder"          integer,                       -- 4
    "Rotation"        integer NOT NULL DEFAULT 0,    -- 5: degrees
    "Opacity"         integer,                       -- 6
    "Stretch"         boolean NOT NULL DEFAULT false,  -- 7
    "Alignment"       integer NOT NULL DEFAULT 0,    -- 8
    "BorderWidth"     integer,                       -- 9
    "BorderColor"     integer,                       -- 10
    "Description"     text,                          -- 11
    "PositionX"       integer NOT NULL DEFAULT 0,    -- 12
    "PositionY"       integer NOT NULL DEFAULT 0,    -- 13
    "Width"           integer NOT NULL DEFAULT 0,    -- 14
    "Height"          integer NOT NULL DEFAULT 0,    -- 15
    "ImageFormat"     integer,                       -- 16
    "FlipHorizontal"  boolean NOT NULL DEFAULT false,  -- 17
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "Image_ID_seq" OWNED BY "Image"."ID";
CREATE INDEX "Image_LayoutID_idx" ON "Image" ("LayoutID");

-- Monitor frames of a layout; at least 68 columns, read by position.
CREATE TABLE "ImageControl" (
    "ID"                      bigint  NOT NULL DEFAULT nextval('"ImageControl_ID_seq"'),  -- 0
    "LayoutID"                bigint  NOT NULL REFERENCES "Layout" ("ID") ON DELETE CASCADE,  -- 1
    "DisplayFlags"            integer NOT NULL DEFAULT 0,      -- 2: bits 0x40, 0x80, 0x100, 0x2000, 0x100000 are read
    "IsSequenceFrame"         boolean NOT NULL DEFAULT false,  -- 3
    "Name"                    text,                            -- 4
    "PositionX"               integer NOT NULL DEFAULT 0,      -- 5
    "PositionY"               integer NOT NULL DEFAULT 0,      -- 6
    "Width"                   integer NOT NULL DEFAULT 0,      -- 7
    "Height"                  integer NOT NULL DEFAULT 0,      -- 8
    "ZOrder"                  integer,
    "BorderWidth"             integer,                         -- 10
    "BorderColor"             integer,
    "BackgroundColor"         integer,
    "TitleText"               text,
    "TitleFont"               text,
    "TitleFontSize"           integer,                         -- 15
    "TitleColor"              integer,
    "TitlePosition"           integer,
    "ShowTitle"               boolean,
    "ShowDateTime"            boolean,
    "DateTimeFormat"          integer,                         -- 20
    "DateTimeColor"           integer,
    "ShowCameraName"          boolean,
    "CameraNameColor"         integer,
    "ShowFrameRate"           boolean,
    "ShowRecordingState"      boolean,                         -- 25
    "ShowAlarmState"          boolean,
    "AlarmColor"              integer,
    "AlarmBlinkInterval"      integer,
    "AspectRatioMode"         integer,
    "StretchMode"             integer,                         -- 30
    "DigitalZoom"             integer,
    "ZoomCenterX"             integer,
    "ZoomCenterY"             integer,
    "Brightness"              integer,
    "Contrast"                integer,                         -- 35
    "AudioEnable"             boolean,
    "AudioVolume"             integer,
    "StreamSelection"         integer,
    "DecodeMode"              integer,
    "FrameSkip"               integer,                         -- 40
    "PlaybackSpeed"           integer,
    "PlaybackDirection"       integer,
    "EnablePtzControl"        boolean NOT NULL DEFAULT false,  -- 43
    "PtzSpeed"                integer,
    "EnableDigitalZoom"       boolean NOT NULL DEFAULT false,  -- 45
    "DigitalZoomStep"         integer,
    "DigitalZoomMax"          integer,
    "SnapshotFormat"          integer,
    "EnableSnapshot"          boolean NOT NULL DEFAULT false,  -- 49
    "SnapshotFolder"          text,                            -- 50
    "EnableManualRecording"   boolean NOT NULL DEFAULT false,  -- 51
    "ManualRecordingDuration" integer,
    "EnableAudioOutput"       boolean NOT NULL DEFAULT false,  -- 53
    "AudioOutputDevice"       integer,
    "EnableInstantPlayback"   boolean NOT NULL DEFAULT false,  -- 55
    "InstantPlaybackOffset"   integer,
    "ContextMenuEnable"       boolean,
    "DoubleClickAction"       integer,
    "DragDropEnable"          boolean,
    "ToolTipEnable"           boolean,                         -- 60
    "StatusBarEnable"         boolean,
    "OsdFont"                 text,
    "OsdFontSize"             integer,
    "OsdColor"                integer,
    "OsdBackground"           integer,                         -- 65
    "OsdTransparency"         integer,
    "ControlFlags"            integer NOT NULL DEFAULT 0,      -- 67: bits 2, 4, 8, 0x10, 0x20, 0x40 are read
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "ImageControl_ID_seq" OWNED BY "ImageControl"."ID";
CREATE INDEX "ImageControl_LayoutID_idx" ON "ImageControl" ("LayoutID");

-- Cameras shown in a monitor frame: the fixed camera (index 2 = 0) and the
-- cameras of its sequence (index 2 other than 0), each with a dwell time.
CREATE TABLE "ImageControl2Camera" (
    "ImageControlID" bigint  NOT NULL REFERENCES "ImageControl" ("ID") ON DELETE CASCADE,  -- 0
    "CameraID"       bigint  NOT NULL,            -- 1
    "SequenceMode"   integer NOT NULL DEFAULT 0,  -- 2
    "Duration"       integer NOT NULL DEFAULT 0   -- 3: seconds
);
CREATE INDEX "ImageControl2Camera_ImageControlID_idx" ON "ImageControl2Camera" ("ImageControlID");
