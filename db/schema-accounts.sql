-- Users, clients, roles, rights and distribution lists as the login, the app profile and the
-- distribution lists read them. Views of the desktop program, tables here.

CREATE TABLE IF NOT EXISTS rvBenutzer (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  AnzeigeName VARCHAR(200) COLLATE NOCASE,
  AnmeldeName VARCHAR(100) COLLATE NOCASE,
  UserID INTEGER,
  aktiv INTEGER NOT NULL DEFAULT 1,
  Gesperrt INTEGER NOT NULL DEFAULT 0
);

-- The clients of the installation; older installations have KlinikName only.
CREATE TABLE IF NOT EXISTS MxVarLog (
  MandantID INTEGER PRIMARY KEY,
  AnzeigeName VARCHAR(200) COLLATE NOCASE,
  KlinikName VARCHAR(200) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS rvBenutzerHabenRollen (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  BenutzerID INTEGER NOT NULL,
  MandantID INTEGER NOT NULL,
  RollenID INTEGER NOT NULL
);

-- Roles that contain further roles.
CREATE TABLE IF NOT EXISTS rvRollenHabenRollenInfo (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  RolleID INTEGER NOT NULL,
  UnterRolleID INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS rvRollenHabenRechte (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  RollenID INTEGER NOT NULL,
  RechteID INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS rvVerteilerListen (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name VARCHAR(200) COLLATE NOCASE,
  Gruppierung VARCHAR(200) COLLATE NOCASE,
  aktiv INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS rvVerteilerListenHabenBenutzer (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  VerteilerListenID INTEGER NOT NULL,
  BenutzerID INTEGER NOT NULL
);
