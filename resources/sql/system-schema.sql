-- System database (dat/Master.db): menus, roles, users and role rights.
-- Codes compare without regard to case, so "SA" finds "sa".

CREATE TABLE S_Menu (
    FCode       TEXT    NOT NULL COLLATE NOCASE PRIMARY KEY,
    FParentCode TEXT    NOT NULL COLLATE NOCASE,
    FCaption    TEXT    NOT NULL,
    FOwner      INTEGER NOT NULL DEFAULT 0,
    FOrder      INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE S_Role (
    FCode    TEXT    NOT NULL COLLATE NOCASE PRIMARY KEY,
    FName    TEXT    NOT NULL,
    FLevel   INTEGER NOT NULL DEFAULT 3,
    FReserve INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE S_User (
    FCode     TEXT    NOT NULL COLLATE NOCASE PRIMARY KEY,
    FName     TEXT    NOT NULL,
    FPassword TEXT    NOT NULL DEFAULT '',
    FRoleCode TEXT    NOT NULL COLLATE NOCASE,
    FStatus   INTEGER NOT NULL DEFAULT 0,
    FReserve  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE S_Authority (
    FRoleCode TEXT NOT NULL COLLATE NOCASE,
    FMenuCode TEXT NOT NULL COLLATE NOCASE
);

CREATE INDEX S_Authority_Role ON S_Authority (FRoleCode);
