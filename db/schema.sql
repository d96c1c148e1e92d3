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

-- ============================================================================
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

-- ============================================================================
-- Appointments: appointment types, favourites, appointments, participants and billing keys.

CREATE TABLE IF NOT EXISTS m0TerminArten (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Art VARCHAR(50) COLLATE NOCASE,
  v_text1 VARCHAR(100) COLLATE NOCASE,
  Text VARCHAR(255) COLLATE NOCASE,
  v_color INTEGER,
  v_dauer INTEGER,
  Gruppe VARCHAR(50) COLLATE NOCASE,
  Prioritaet INTEGER,
  MaxAnzahlTeilnehmer INTEGER,
  AbwArt INTEGER,
  v_bereich INTEGER,
  Aktiv BIT,
  MobilFreigegeben BIT,
  v_dienstbuch BIT,
  v_aufgabe BIT,
  v_oeffentlich BIT,
  v_recht INTEGER,
  Bora BIT,
  SHCode BIT,
  SHCodeVorgabe VARCHAR(20) COLLATE NOCASE,
  SUBerCode BIT,
  SUBerCodeVorgabe VARCHAR(20) COLLATE NOCASE,
  MitKontaktcode BIT,
  KontaktcodeVorgabe VARCHAR(20) COLLATE NOCASE,
  OrtDerLeistungErheben INTEGER,
  OrtDerLeistung INTEGER,
  ArtDerLeistungErheben INTEGER,
  ArtDerLeistung INTEGER,
  MitTeilnahmeDesBetroffenemErheben INTEGER,
  MitTeilnahmeDesBetroffenem BIT,
  MitTeilnahmeVonAnderenErheben INTEGER,
  MitTeilnahmeVonAnderen BIT,
  MitTeilnahmeVonAngehoerigenErheben INTEGER,
  MitTeilnahmeVonAngehoerigen BIT,
  MitTeilnahmeDerInstitutionErheben INTEGER,
  MitTeilnahmeDerInstitution BIT,
  KontaktFaceToFaceErheben INTEGER,
  KontaktFaceToFace BIT,
  KontaktTelefonischErheben INTEGER,
  KontaktTelefonisch BIT,
  KontaktEmailErheben INTEGER,
  KontaktEmail BIT,
  KontaktSchriftlichErheben INTEGER,
  KontaktSchriftlich BIT,
  KontaktOrganisatorischErheben INTEGER,
  KontaktOrganisatorisch BIT,
  KontaktVideokommunikationErheben INTEGER,
  KontaktVideokommunikation BIT,
  KontaktChatOderMessengerErheben INTEGER,
  KontaktChatOderMessenger BIT
);

CREATE TABLE IF NOT EXISTS TerminartenFavoriten (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TerminartID INTEGER NOT NULL,
  BenutzerID INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_TerminartenFavoriten_BenutzerID ON TerminartenFavoriten (BenutzerID);

CREATE TABLE IF NOT EXISTS Termine (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  DatVon DATETIME,
  Datbis DATETIME,
  Stempel VARCHAR(38) COLLATE NOCASE,
  Betreff VARCHAR(255) COLLATE NOCASE,
  Bemerkung TEXT COLLATE NOCASE,
  Ort VARCHAR(255) COLLATE NOCASE,
  TerminTyp INTEGER,
  TerminOptionen INTEGER,
  TerminArtID INTEGER,
  Bereich INTEGER,
  Color INTEGER,
  Dienstbuch BIT,
  Aufgabe BIT,
  ErfasstVon INTEGER,
  ErfasstAm DATETIME,
  GeaendertVon INTEGER,
  GeaendertAm DATETIME,
  Erledigt BIT,
  ErledigtVon INTEGER,
  KursID INTEGER,
  Recht INTEGER,
  Geloescht BIT,
  Oeffentlich BIT,
  Zielvorgabe INTEGER,
  OPSLeistung VARCHAR(50) COLLATE NOCASE,
  TerminKennung VARCHAR(50) COLLATE NOCASE,
  KTL2015ID INTEGER,
  KTL2008ID INTEGER,
  KTL2006 VARCHAR(50) COLLATE NOCASE,
  KTLUmrechnung INTEGER,
  KTLMinuten INTEGER,
  KTLEinheiten INTEGER,
  KTLZeitCode2015 VARCHAR(20) COLLATE NOCASE,
  KTLZeitCode2008 VARCHAR(20) COLLATE NOCASE,
  Abrechnungsbetrag DECIMAL(19,4),
  AdressID INTEGER,
  Bora BIT,
  MengenerfassungMenge FLOAT,
  AnzahlAufenthalte INTEGER,
  SHCode VARCHAR(20) COLLATE NOCASE,
  SUBerCode VARCHAR(20) COLLATE NOCASE,
  OrtDerLeistung INTEGER,
  ArtDerLeistung INTEGER,
  MitTeilnahmeDesBetroffenem BIT,
  MitTeilnahmeVonAnderen BIT,
  MitTeilnahmeVonAngehoerigen BIT,
  MitTeilnahmeDerInstitution BIT,
  KontaktFaceToFace BIT,
  KontaktTelefonisch BIT,
  KontaktEmail BIT,
  KontaktSchriftlich BIT,
  KontaktOrganisatorisch BIT,
  KontaktVideokommunikation BIT,
  KontaktChatOderMessenger BIT,
  EntlassungsArt VARCHAR(50) COLLATE NOCASE,
  Gesperrt BIT,
  Kontaktcode VARCHAR(20) COLLATE NOCASE,
  FormelErgebnis FLOAT
);
CREATE INDEX IF NOT EXISTS IX_Termine_DatVon ON Termine (DatVon);
CREATE INDEX IF NOT EXISTS IX_Termine_TerminArtID ON Termine (TerminArtID);

CREATE TABLE IF NOT EXISTS TerminTeilnehmer (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TerminID INTEGER NOT NULL,
  TeilnehmerID INTEGER NOT NULL,
  TeilnehmerArt INTEGER,
  TeilnehmerstatusID INTEGER,
  Abgerechnet BIT,
  Gezaehlt BIT,
  Bemerkung TEXT COLLATE NOCASE,
  Bora BIT,
  AbsageGrund VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_TerminTeilnehmer_TerminID ON TerminTeilnehmer (TerminID);
CREATE INDEX IF NOT EXISTS IX_TerminTeilnehmer_TeilnehmerID ON TerminTeilnehmer (TeilnehmerID, TeilnehmerArt);

CREATE TABLE IF NOT EXISTS AbrechnungsSchluesselAnTerminArten (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TerminArtID INTEGER NOT NULL,
  AbrechnungsSchluessel VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_AbrechnungsSchluesselAnTerminArten_TerminArtID ON AbrechnungsSchluesselAnTerminArten (TerminArtID);

CREATE TABLE IF NOT EXISTS AbrechnungsSchluesselAnTermine (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TerminID INTEGER NOT NULL,
  AbrechnungsSchluessel VARCHAR(50) COLLATE NOCASE,
  AbrechnungsBetrag DECIMAL(19,4)
);
CREATE INDEX IF NOT EXISTS IX_AbrechnungsSchluesselAnTermine_TerminID ON AbrechnungsSchluesselAnTermine (TerminID);

-- ============================================================================
-- The questionnaire catalogue tables of the desktop program, read once when the server
-- starts. Catalogue rows carry the IDs the desktop program gives them.

CREATE TABLE IF NOT EXISTS Kataloge (
  ID INTEGER PRIMARY KEY,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  Nummer VARCHAR(50) COLLATE NOCASE,
  Sortierung INTEGER,
  HintergrundFarbe INTEGER,
  FuerEinrichtungen BIT,
  KatalogArt INTEGER,
  GueltigVon DATETIME,
  GueltigBis DATETIME
);

CREATE TABLE IF NOT EXISTS KatalogKapitel (
  ID INTEGER PRIMARY KEY,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  Nummer VARCHAR(50) COLLATE NOCASE,
  Sortierung INTEGER
);

CREATE TABLE IF NOT EXISTS KatalogThemen (
  ID INTEGER PRIMARY KEY,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  Nummer VARCHAR(50) COLLATE NOCASE,
  Sortierung INTEGER,
  Wiederholbar BIT
);

CREATE TABLE IF NOT EXISTS KatalogFragen (
  ID INTEGER PRIMARY KEY,
  KatalogID INTEGER,
  KapitelID INTEGER,
  ThemaID INTEGER,
  AntwortTypID INTEGER,
  Nummer VARCHAR(50) COLLATE NOCASE,
  FrageText VARCHAR(2000) COLLATE NOCASE,
  Hinweis VARCHAR(4000) COLLATE NOCASE,
  Sortierung INTEGER,
  ExportBezeichnung VARCHAR(100) COLLATE NOCASE,
  AntwortVorgabe VARCHAR(2000) COLLATE NOCASE,
  URLStichwort VARCHAR(255) COLLATE NOCASE,
  NachDemSammelnLoeschen BIT,
  UebernahmeDerAntwort BIT,
  ReferenzAnzeigen BIT,
  ReferenzFrageID INTEGER,
  IstPflichtfeld BIT,
  ReferenzInfoID INTEGER,
  DokuZeitPunkt VARCHAR(100) COLLATE NOCASE,
  Wertung INTEGER,
  Eindeutig BIT,
  IstMasterFrage BIT,
  GueltigVon DATETIME,
  GueltigBis DATETIME
);

CREATE TABLE IF NOT EXISTS KatalogAntworten (
  ID INTEGER PRIMARY KEY,
  Wert VARCHAR(255) COLLATE NOCASE,
  Bezeichnung VARCHAR(2000) COLLATE NOCASE,
  BerichtswesenAntwort VARCHAR(2000) COLLATE NOCASE,
  AntwortPaketID INTEGER,
  IndividuellerWert VARCHAR(255) COLLATE NOCASE,
  IndividuelleBezeichnung VARCHAR(2000) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS KatalogAlternativFragen (
  ID INTEGER PRIMARY KEY,
  FrageID INTEGER,
  KatalogID INTEGER,
  Nummer VARCHAR(50) COLLATE NOCASE,
  FrageText VARCHAR(2000) COLLATE NOCASE,
  ExportBezeichnung VARCHAR(100) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS KatalogFragenAbhaengigkeiten (
  ID INTEGER PRIMARY KEY,
  FrageID INTEGER,
  VorgabeFrageID INTEGER,
  TermNummer INTEGER,
  Reihenfolge INTEGER,
  Verknuepfung VARCHAR(20) COLLATE NOCASE,
  VergleichsOperator VARCHAR(20) COLLATE NOCASE,
  Antwort VARCHAR(255) COLLATE NOCASE,
  VergleichsFrageID INTEGER
);

CREATE TABLE IF NOT EXISTS KatalogAntwortenAbhaengigkeiten (
  ID INTEGER PRIMARY KEY,
  FrageID INTEGER,
  VorgabeFrageID INTEGER,
  Faktor FLOAT
);

CREATE TABLE IF NOT EXISTS KatalogAntwortPakete (
  ID INTEGER PRIMARY KEY,
  Bezeichnung VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS KatalogAntwortTypen (
  ID INTEGER PRIMARY KEY,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  BasisTyp VARCHAR(100) COLLATE NOCASE,
  UnterTyp VARCHAR(100) COLLATE NOCASE,
  SQLFeldName VARCHAR(255) COLLATE NOCASE,
  Formatierung VARCHAR(100) COLLATE NOCASE,
  Minimum VARCHAR(50) COLLATE NOCASE,
  Maximum VARCHAR(50) COLLATE NOCASE,
  AnzahlNachKommaStellen INTEGER,
  OptionalerWert VARCHAR(2000) COLLATE NOCASE,
  OptionaleBezeichnung VARCHAR(2000) COLLATE NOCASE,
  BedingterWert VARCHAR(255) COLLATE NOCASE,
  BedingteBezeichnung VARCHAR(255) COLLATE NOCASE,
  ICDFilter VARCHAR(255) COLLATE NOCASE,
  DBaseFeldName VARCHAR(50) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS KatalogFragenAntworten (
  ID INTEGER PRIMARY KEY,
  FrageID INTEGER,
  AntwortID INTEGER,
  KatalogID INTEGER,
  Sortierung REAL
);

CREATE TABLE IF NOT EXISTS KatalogFragenBedingungen (
  ID INTEGER PRIMARY KEY,
  FrageID INTEGER,
  VorgabeFrageID INTEGER,
  VergleichsOperator VARCHAR(20) COLLATE NOCASE,
  Antwort VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS KatalogFreigaben (
  ID INTEGER PRIMARY KEY,
  KatalogID INTEGER,
  FreigabeTyp VARCHAR(50) COLLATE NOCASE,
  Bezeichnung VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS faDatenbankFelder (
  ID INTEGER PRIMARY KEY,
  Tabelle VARCHAR(100) COLLATE NOCASE,
  Bereich VARCHAR(100) COLLATE NOCASE,
  UnterBereich VARCHAR(100) COLLATE NOCASE,
  FeldName VARCHAR(100) COLLATE NOCASE,
  FeldAlias VARCHAR(100) COLLATE NOCASE,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  IstMSSQL BIT,
  Datentyp INTEGER,
  KatalogID INTEGER,
  ModulGruppeID INTEGER,
  NachschlageTyp VARCHAR(50) COLLATE NOCASE,
  BezeichnungsFeld VARCHAR(100) COLLATE NOCASE,
  NachschlageFilter VARCHAR(1000) COLLATE NOCASE,
  WerteFeld VARCHAR(100) COLLATE NOCASE,
  NachschlageText VARCHAR(1000) COLLATE NOCASE
);

-- The follow-up field catalogue has no catalogue or module-group column.
CREATE TABLE IF NOT EXISTS KatamneseDatenbankFelder (
  ID INTEGER PRIMARY KEY,
  Tabelle VARCHAR(100) COLLATE NOCASE,
  Bereich VARCHAR(100) COLLATE NOCASE,
  UnterBereich VARCHAR(100) COLLATE NOCASE,
  FeldName VARCHAR(100) COLLATE NOCASE,
  FeldAlias VARCHAR(100) COLLATE NOCASE,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  IstMSSQL BIT,
  Datentyp INTEGER,
  NachschlageTyp VARCHAR(50) COLLATE NOCASE,
  BezeichnungsFeld VARCHAR(100) COLLATE NOCASE,
  NachschlageFilter VARCHAR(1000) COLLATE NOCASE,
  WerteFeld VARCHAR(100) COLLATE NOCASE,
  NachschlageText VARCHAR(1000) COLLATE NOCASE
);

-- ============================================================================
-- Patient master data as the questionnaire's database answers read it: the stay's master
-- row, its cost bearer and discharge report, the place directory of the catchment areas
-- (the stored answers are the engine's table, below).

CREATE TABLE IF NOT EXISTS MSPPP (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  AktenZ1 VARCHAR(50) COLLATE NOCASE,
  SachB VARCHAR(50) COLLATE NOCASE,
  VSNR VARCHAR(50) COLLATE NOCASE,
  LTR1 INTEGER,
  GEBOREN DATETIME,
  AUFNAHME DATETIME,
  ENTLASSUNG DATETIME,
  EntlassungMitUhrzeit DATETIME,
  Datei VARCHAR(10) COLLATE NOCASE,
  AloSeit DATETIME,
  ArbeitGeb VARCHAR(100) COLLATE NOCASE,
  ArbeitOrt VARCHAR(100) COLLATE NOCASE,
  GESCHLECHT VARCHAR(5) COLLATE NOCASE,
  PLZ VARCHAR(10) COLLATE NOCASE,
  ORT VARCHAR(100) COLLATE NOCASE,
  STRASSE VARCHAR(100) COLLATE NOCASE,
  MNr INTEGER,
  PatNr VARCHAR(50) COLLATE NOCASE,
  Name VARCHAR(100) COLLATE NOCASE,
  Vorname VARCHAR(100) COLLATE NOCASE,
  Gruppe INTEGER,
  Protart VARCHAR(5) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Leistungstraeger (
  Nummer INTEGER PRIMARY KEY,
  Suchname VARCHAR(100) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Entlassungsberichte (
  PatID INTEGER NOT NULL,
  A13 VARCHAR(50) COLLATE NOCASE,
  A16 VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_Entlassungsberichte_PatID ON Entlassungsberichte (PatID);

CREATE TABLE IF NOT EXISTS OrtsverzeichnisRorarizo (
  plz VARCHAR(10) COLLATE NOCASE,
  ort VARCHAR(100) COLLATE NOCASE,
  strasse VARCHAR(100) COLLATE NOCASE,
  code INTEGER
);
CREATE INDEX IF NOT EXISTS IX_OrtsverzeichnisRorarizo_ort ON OrtsverzeichnisRorarizo (ort);
CREATE INDEX IF NOT EXISTS IX_OrtsverzeichnisRorarizo_plz ON OrtsverzeichnisRorarizo (plz);


-- The contact count takes appointment types flagged for the core data set.
ALTER TABLE m0TerminArten ADD COLUMN T0Flag BIT;

-- ============================================================================
-- Devices, uploads and key figures: paired devices, the rows the app's uploads fill, and
-- the key-figure definitions with their monthly values.
CREATE TABLE IF NOT EXISTS AppGeraete (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  BenutzerID INTEGER,
  DeviceToken VARCHAR(1000) COLLATE NOCASE,
  DeviceTyp VARCHAR(100) COLLATE NOCASE,
  GekoppeltAm DATETIME,
  LetzteSynchronisierung DATETIME,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  Modus INTEGER
);

-- Documentation entries of participants; only the picture column is read and written here.
-- Picture columns are unbounded on SQL Server; the declared size tells ODBC drivers so.

CREATE TABLE IF NOT EXISTS AppUnterschriften (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  ErstelltVon INTEGER,
  ErstelltAm DATETIME,
  Bild BLOB(2147483647)
);

CREATE TABLE IF NOT EXISTS AppBilder (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Bild BLOB(2147483647)
);

CREATE TABLE IF NOT EXISTS AppBerichte (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  EingabeText TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS AppFreigaben (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Freigegeben BIT
);

CREATE TABLE IF NOT EXISTS cpKennzahlen (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  MaximalWert FLOAT,
  MinimalWert FLOAT,
  Zeitraum INTEGER,
  Typ INTEGER,
  ErstelltVonID INTEGER,
  ErstelltAm DATETIME,
  GeaendertVonID INTEGER,
  GeaendertAm DATETIME,
  Farbe INTEGER,
  Aktiv BIT,
  MandantID INTEGER
);

-- One result per key figure, client and day (occupancy) or month (the other kinds).
CREATE TABLE IF NOT EXISTS cpKennzahlenDaten (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  KennzahlenID INTEGER,
  MandantID INTEGER,
  Datum DATETIME,
  Ergebnis FLOAT,
  BerechnetAm DATETIME
);

-- The results summed per month.
CREATE VIEW IF NOT EXISTS cpKennzahlenDatenView AS
SELECT KennzahlenID, MandantID,
  CAST(strftime('%Y', Datum) AS INTEGER) AS Jahr,
  CAST(strftime('%m', Datum) AS INTEGER) AS Monat,
  SUM(Ergebnis) AS Ergebnis, MIN(Datum) AS Datum, MAX(BerechnetAm) AS BerechnetAm
FROM cpKennzahlenDaten
GROUP BY 1, 2, 3, 4;

-- ============================================================================
-- Appointment writes: formulas of appointment types and their KTL time codes, the client
-- table and its groups for the participant pickers, documentation kinds and entries.

ALTER TABLE m0TerminArten ADD COLUMN Formel VARCHAR(2000) COLLATE NOCASE;

CREATE TABLE IF NOT EXISTS M0KTLsAnTerminarten (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TerminartID INTEGER NOT NULL,
  ZeitCode VARCHAR(5) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_M0KTLsAnTerminarten_TerminartID ON M0KTLsAnTerminarten (TerminartID);

CREATE TABLE IF NOT EXISTS dsGruppen (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Wert VARCHAR(100) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS teDokuArten (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Bezeichnung VARCHAR(255) COLLATE NOCASE,
  Typ INTEGER
);

CREATE TABLE IF NOT EXISTS teDokuArtenAnTerminarten (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  DokuArtID INTEGER NOT NULL,
  TerminArtID INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS teDokuArtenAnTerminTeilnehmern (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  DokuArtID INTEGER,
  TerminTeilnehmerID INTEGER,
  Bemerkung TEXT COLLATE NOCASE,
  Bild BLOB(2147483647),
  ErstelltVon INTEGER,
  ErstelltAm DATETIME
);
CREATE INDEX IF NOT EXISTS IX_teDokuArtenAnTerminTeilnehmern_TerminTeilnehmerID ON teDokuArtenAnTerminTeilnehmern (TerminTeilnehmerID);

-- ============================================================================
-- Questionnaire engine: the patients' stored answers and their documentation status.

-- One row per patient (or, under the negative client SQL ID, per client facility), question
-- and variant.
CREATE TABLE IF NOT EXISTS KatalogPatientenAntworten (
  PatientID INTEGER,
  FrageID INTEGER,
  Variante INTEGER,
  Antwort VARCHAR(4000) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS KatalogPatientenAntwortenPatient
  ON KatalogPatientenAntworten (PatientID, FrageID, Variante);

-- Questions linked to further catalogues.
CREATE TABLE IF NOT EXISTS KatalogVerknuepfungen (
  FrageID INTEGER,
  KatalogID INTEGER
);

CREATE TABLE IF NOT EXISTS PatientenInfo (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  PatientID INTEGER,
  BadoStatus VARCHAR(50) COLLATE NOCASE,
  BadoWertung INTEGER,
  BadoVollstaendigAm DATETIME,
  EBericht VARCHAR(50) COLLATE NOCASE,
  FreieVollstaendigAm DATETIME,
  MedizindokuVollstaendigAm DATETIME,
  WirdKontaktZahlManuellErfasst BIT,
  WirdKontaktZahlFaceToFaceManuellErfasst BIT,
  WirdKontaktZahlTelefonischManuellErfasst BIT,
  WirdKontaktZahlChatMessengerManuellErfasst BIT,
  WirdKontaktZahlVideoManuellErfasst BIT,
  WirdKontaktZahlSchriftlichEMailManuellErfasst BIT,
  KatamneseVollstaendigAm DATETIME,
  KDSGeaendertAm DATETIME,
  KDSGeaendertVonID INTEGER,
  KATGeaendertAm DATETIME,
  KATGeaendertVonID INTEGER,
  ERWGeaendertAm DATETIME,
  ERWGeaendertVonID INTEGER,
  MEDGeaendertAm DATETIME,
  MEDGeaendertVonID INTEGER,
  DIAGGeaendertAm DATETIME,
  DIAGGeaendertVonID INTEGER,
  ImportiertAm DATETIME,
  ImportiertVon VARCHAR(100) COLLATE NOCASE
);

-- Questionnaire engine computations
-- Whether the client's contacts are counted automatically.
ALTER TABLE MxVarLog ADD COLUMN Zaehlkont BIT;

-- Questionnaire resources
-- The catalogue selection reads the client of a setting row and the client's umbrella
-- association and facility type.
ALTER TABLE VyqParameter ADD COLUMN MandantID INTEGER;
ALTER TABLE MxVarLog ADD COLUMN Verband VARCHAR(100) COLLATE NOCASE;
ALTER TABLE MxVarLog ADD COLUMN TypDeb INTEGER;

-- Questionnaire rebuild
-- The catalogue selection of every chapter list reads the answer options of one question and
-- the questions of each selected catalogue; without these, each is a scan of the whole table.
CREATE INDEX IF NOT EXISTS IX_KatalogFragenAntworten_FrageID ON KatalogFragenAntworten (FrageID);
CREATE INDEX IF NOT EXISTS IX_KatalogFragen_KatalogID ON KatalogFragen (KatalogID);
