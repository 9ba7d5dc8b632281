-- Brings a taxpayer database made by an earlier version up to this one's
-- schema. Run at every open, so every statement must be harmless when run again.

-- Product names are told apart without regard to letter case.
DROP INDEX IF EXISTS RJXX_SQRJMC;
CREATE INDEX IF NOT EXISTS RJXX_SQRJMC_NOCASE ON RJXX (SQRJMC COLLATE NOCASE);
