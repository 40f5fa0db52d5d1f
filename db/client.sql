-- newlcv: the client database of the newer release of the recording system;
-- it keeps the monitor layouts of the client application.
--
-- Layouts below ID 1000 and layout items up to ID 231 are the client's own
-- built-in ones; layouts made by users (and those migrated from the older
-- release) are numbered from 1000 and their items from 232.
--
-- The migration writes every table with INSERTs that name no columns, so the
-- column ORDER and COUNT below are part of the contract; comments mark the
-- positions (0-based). Everything belonging to a layout hangs off it by
-- foreign keys with ON DELETE CASCADE: deleting a layout takes its items,
-- their image and monitor-frame rows, and the frames' camera sequences with it.

CREATE SEQUENCE "Layout_ID_seq" START WITH 1000;
CREATE SEQUENCE "LayoutItem_ID_seq" START WITH 232;

-- Nine columns.
CREATE TABLE "CDB_T_Layout" (
    "ID"          bigint  NOT NULL DEFAULT nextval('"Layout_ID_seq"'),  -- 0
    "Name"        text,                          -- 1
    "LayoutType"  integer NOT NULL DEFAULT 8,    -- 2
    "Description" text,                          -- 3
    "ScreenCount" integer NOT NULL DEFAULT 4,    -- 4
    "GridRows"    integer NOT NULL DEFAULT 1,    -- 5
    "GridColumns" integer NOT NULL DEFAULT 1,    -- 6
    "DisplayMode" integer NOT NULL DEFAULT 0,    -- 7: 0 none, 1 single monitor, 2 multi-monitor
    "OwnerID"     integer NOT NULL DEFAULT 0,    -- 8
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "Layout_ID_seq" OWNED BY "CDB_T_Layout"."ID";
CREATE INDEX "CDB_T_Layout_Name_idx" ON "CDB_T_Layout" ("Name");

-- Thirteen columns: the monitor frames and the images placed on a layout, in
-- the client's 1024 x 768 layout coordinates.
CREATE TABLE "CDB_T_LayoutItem" (
    "ID"        bigint  NOT NULL DEFAULT nextval('"LayoutItem_ID_seq"'),  -- 0
    "ItemType"  integer NOT NULL DEFAULT 0,      -- 1: 0 monitor frame, 1 image
    "PositionX" integer NOT NULL DEFAULT 0,      -- 2
    "PositionY" integer NOT NULL DEFAULT 0,      -- 3
    "Width"     integer NOT NULL DEFAULT 0,      -- 4
    "Height"    integer NOT NULL DEFAULT 0,      -- 5
    "LayoutID"  bigint  NOT NULL REFERENCES "CDB_T_Layout" ("ID") ON DELETE CASCADE,  -- 6
    "Caption"   text,                            -- 7: '' when not set
    "FontName"  text,                            -- 8: '' when not set
    "Color"     text,                            -- 9: '' when not set
    "Name"      text,                            -- 10: '' for images
    "ZOrder"    integer NOT NULL DEFAULT 0,      -- 11
    "Locked"    integer NOT NULL DEFAULT 0,      -- 12
    PRIMARY KEY ("ID")
);
ALTER SEQUENCE "LayoutItem_ID_seq" OWNED BY "CDB_T_LayoutItem"."ID";
CREATE INDEX "CDB_T_LayoutItem_LayoutID_idx" ON "CDB_T_LayoutItem" ("LayoutID");

-- Six columns: the image of an image item.
CREATE TABLE "CDB_T_LayoutItemImage" (
    "LayoutItemID" bigint  NOT NULL REFERENCES "CDB_T_LayoutItem" ("ID") ON DELETE CASCADE,  -- 0
    "ImageFlags"   integer NOT NULL DEFAULT 0,   -- 1: 4 stretched
    "FileName"     text,                         -- 2
    "Alignment"    integer NOT NULL DEFAULT 0,   -- 3
    "Rotation"     integer NOT NULL DEFAULT 0,   -- 4: degrees, 0 or 180
    "Mirror"       integer NOT NULL DEFAULT 0,   -- 5
    PRIMARY KEY ("LayoutItemID")
);

-- Eight columns: the settings of a monitor-frame item.
CREATE TABLE "CDB_T_LayoutItemMonitorFrame" (
    "LayoutItemID"  bigint  NOT NULL REFERENCES "CDB_T_LayoutItem" ("ID") ON DELETE CASCADE,  -- 0
    "DisplayFlags"  integer NOT NULL DEFAULT 16,  -- 1
    "OptionFlags"   integer NOT NULL DEFAULT 0,   -- 2
    "ControlFlags"  integer NOT NULL DEFAULT 0,   -- 3
    "LayoutID"      bigint  NOT NULL,             -- 4
    "CameraID"      bigint  NOT NULL DEFAULT 0,   -- 5: camera of the server database, 0 none
    "StreamNumber"  integer,                      -- 6: NULL when the client chooses
    "IsSequence"    integer NOT NULL DEFAULT 0,   -- 7
    PRIMARY KEY ("LayoutItemID")
);
CREATE INDEX "CDB_T_LayoutItemMonitorFrame_LayoutID_idx" ON "CDB_T_LayoutItemMonitorFrame" ("LayoutID");

-- Four columns: the camera sequence of a monitor frame (one per frame).
CREATE TABLE "CDB_T_LayoutMonitorSequence" (
    "LayoutItemID" bigint  NOT NULL REFERENCES "CDB_T_LayoutItemMonitorFrame" ("LayoutItemID") ON DELETE CASCADE,  -- 0
    "SequenceMode" integer NOT NULL DEFAULT 0,   -- 1
    "DwellTime"    integer NOT NULL DEFAULT 10,  -- 2: seconds per camera
    "MaxDuration"  integer NOT NULL DEFAULT 30,  -- 3
    PRIMARY KEY ("LayoutItemID")
);

-- Four columns: the cameras of a sequence, positions 0, 1, 2, ...
CREATE TABLE "CDB_T_LayoutMonitorSequenceItem" (
    "LayoutItemID" bigint  NOT NULL REFERENCES "CDB_T_LayoutMonitorSequence" ("LayoutItemID") ON DELETE CASCADE,  -- 0
    "Position"     integer NOT NULL,             -- 1
    "Enable"       integer NOT NULL DEFAULT 1,   -- 2
    "CameraID"     bigint  NOT NULL,             -- 3
    PRIMARY KEY ("LayoutItemID", "Position")
);
