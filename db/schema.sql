-- SQLite rendering of the tables and views of the clinical documentation database that the
-- server reads and writes. In production the schema belongs to the desktop program and the
-- server creates nothing; tests and the demo database are built from this file.
-- Text columns compare without regard to case, like SQL Server's usual collation.

CREATE TABLE IF NOT EXISTS VyqParameter (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Sektion VARCHAR(100) COLLATE NOCASE NOT NULL,
  Schluessel VARCHAR(100) COLLATE NOCASE NOT NULL,
  Wert VARCHAR(4000) COLLATE NOCASE
);
