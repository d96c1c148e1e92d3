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
  MengenerfassungMenge INTEGER,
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
