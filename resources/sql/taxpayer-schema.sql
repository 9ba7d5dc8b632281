-- Taxpayer database (dat/<taxpayer id>/MORV.db). Identifiers are plain integer
-- keys that the program assigns (one above the largest), so a freed number is
-- given again. Dates are "yyyy-mm-dd" and tax periods "yyyy-mm" texts.

CREATE TABLE QYXX (
    NSRSBH    TEXT,
    NSRMC     TEXT,
    ZYCPLWMC  TEXT,
    NSRDAH    TEXT,
    JBR       TEXT,
    JYDZ      TEXT,
    LXDH      TEXT,
    KHYH      TEXT,
    KHYHZH    TEXT,
    JXSE_FTBZ INTEGER
);

CREATE TABLE RJXX (
    ID       INTEGER NOT NULL PRIMARY KEY,
    SQRJMC   TEXT,
    RJMCJC   TEXT,
    ZSBH     TEXT,
    QFRQ     TEXT,
    RJFL     TEXT,
    JDDW     TEXT,
    JDRQ     TEXT,
    JZJTJZRQ TEXT,
    JCZMZH   TEXT,
    JCJGMC   TEXT,
    CPZSZH   TEXT,
    CPZSBM   TEXT,
    ZZQZSZH  TEXT,
    ZZQZSBM  TEXT,
    DJR_DM   TEXT,
    DJ_RQ    TEXT,
    XGR_DM   TEXT,
    XG_DATE  TEXT
);

-- Every save and every imported row looks its name up first, without regard
-- to letter case (taxpayer-upgrade.sql brings older files to the same index).
CREATE INDEX RJXX_SQRJMC_NOCASE ON RJXX (SQRJMC COLLATE NOCASE);

CREATE TABLE DM_RJFL (
    FCode  TEXT    NOT NULL PRIMARY KEY,
    FName  TEXT    NOT NULL,
    FOrder INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE DM_RJJCJG (
    FName TEXT NOT NULL
);

CREATE TABLE DM_RJJDDW (
    FCode TEXT NOT NULL PRIMARY KEY,
    FName TEXT NOT NULL
);

CREATE TABLE JZJTSQXX (
    ID      INTEGER NOT NULL PRIMARY KEY,
    SKSSQ   TEXT,
    TSZL_DM INTEGER,
    TSYY    TEXT,
    DJR_DM  TEXT,
    DJ_RQ   TEXT
);

CREATE TABLE XMSE (
    ID          INTEGER NOT NULL PRIMARY KEY,
    JZJTSQXX_DM INTEGER,
    XM_DM       INTEGER,
    XSE         REAL,
    XSSE        REAL,
    JXSE        REAL,
    JXSEZC      REAL,
    YNZZS       REAL,
    HAVEZZS     REAL,
    TSQTHZSS    REAL,
    DJR_DM      TEXT,
    DJ_RQ       TEXT
);

CREATE TABLE DM_TSZL (
    FCODE INTEGER NOT NULL PRIMARY KEY,
    NAME  TEXT    NOT NULL
);

CREATE TABLE DM_XM (
    FCODE INTEGER NOT NULL PRIMARY KEY,
    NAME  TEXT    NOT NULL
);

-- The edit buffers (_Temp) keep the columns of their tables: a load and a
-- commit copy the columns that both have, by name.
CREATE TABLE JKSXX (
    ID          INTEGER NOT NULL PRIMARY KEY,
    JZJTSQXX_DM INTEGER,
    SZDM        INTEGER,
    YSKM        TEXT,
    SPHM        TEXT,
    SKSSQ       TEXT,
    SE          REAL,
    DJR_DM      TEXT,
    DJ_RQ       TEXT,
    XGR_DM      TEXT,
    XG_DATE     TEXT
);

CREATE TABLE JKSXX_Temp (
    ID          INTEGER NOT NULL PRIMARY KEY,
    JZJTSQXX_DM INTEGER,
    SZDM        INTEGER,
    YSKM        TEXT,
    SPHM        TEXT,
    SKSSQ       TEXT,
    SE          REAL,
    DJR_DM      TEXT,
    DJ_RQ       TEXT,
    XGR_DM      TEXT,
    XG_DATE     TEXT
);

CREATE TABLE DM_SZXX (
    FCODE INTEGER NOT NULL PRIMARY KEY,
    NAME  TEXT    NOT NULL
);

CREATE TABLE TSCP (
    ID     INTEGER NOT NULL PRIMARY KEY,
    RDID   INTEGER,
    TYPE   INTEGER,
    SQCODE INTEGER,
    DJR_DM TEXT,
    DJ_RQ  TEXT
);

CREATE TABLE TSCP_Temp (
    ID     INTEGER NOT NULL PRIMARY KEY,
    RDID   INTEGER,
    TYPE   INTEGER,
    SQCODE INTEGER,
    DJR_DM TEXT,
    DJ_RQ  TEXT
);

-- Its presence marks a file as a taxpayer database (a restore checks it).
CREATE TABLE DBVerInfo (
    VERSION INTEGER NOT NULL
);
