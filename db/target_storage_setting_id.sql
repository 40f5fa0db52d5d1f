-- A variant of recordserver whose "StorageSetting" numbers its rows: an "ID"
-- with its own sequence, which the migration's named-column INSERT fills from
-- the default. Applied on top of target.sql (and its shipped rows).
CREATE SEQUENCE "StorageSetting_ID_seq";
ALTER TABLE "StorageSetting"
    ADD COLUMN "ID" bigint NOT NULL DEFAULT nextval('"StorageSetting_ID_seq"') PRIMARY KEY;
ALTER SEQUENCE "StorageSetting_ID_seq" OWNED BY "StorageSetting"."ID";
