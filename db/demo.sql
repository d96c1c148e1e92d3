-- Demo data for the embedded demo database.
INSERT INTO VyqParameter (Sektion, Schluessel, Wert) VALUES
  ('ProgrammEinstellungen', 'KollisionsPruefungBenutzer', '1');

-- ============================================================================
-- Demo users, clients, roles with rights and distribution lists.

INSERT INTO rvBenutzer (ID, AnzeigeName, AnmeldeName, UserID, aktiv, Gesperrt) VALUES
  (1, 'Administrator', 'admin', 101, 1, 0),
  (2, 'Petra Pflege', 'pflege', 102, 1, 0),
  (3, 'Thomas Therapie', 'therapie', 103, 1, 0),
  (4, 'Anna Ärztin', 'aerztin', 104, 1, 1),
  (5, 'Egon Ehemalig', 'ehemalig', 105, 0, 0);

INSERT INTO MxVarLog (MandantID, AnzeigeName, KlinikName) VALUES
  (1, 'Fachklinik Am See', 'Klinik Am See'),
  (2, 'Tagesklinik Stadtmitte', 'Tagesklinik'),
  (3, '', 'Archiv');

-- Role 10 "Pflege", role 20 "Leitung" (contains role 10), role 30 without app rights.
INSERT INTO rvRollenHabenRollenInfo (RolleID, UnterRolleID) VALUES (20, 10);

INSERT INTO rvRollenHabenRechte (RollenID, RechteID) VALUES
  (10, 391), (10, 392), (10, 1066),
  (20, 852), (20, 1006), (20, 1152),
  (30, 5), (30, 6);

INSERT INTO rvBenutzerHabenRollen (BenutzerID, MandantID, RollenID) VALUES
  (1, 1, 20), (1, 2, 10),
  (2, 1, 10),
  (3, 2, 30);

INSERT INTO rvVerteilerListen (ID, Name, Gruppierung, aktiv) VALUES
  (1, 'Team Station 1', 'Pflege', 1),
  (2, 'Therapeuten', 'Therapie', 1),
  (3, 'Leere Liste', 'Sonstiges', 1),
  (4, 'Alte Liste', 'Archiv', 0);

INSERT INTO rvVerteilerListenHabenBenutzer (VerteilerListenID, BenutzerID) VALUES
  (1, 1), (1, 2),
  (2, 3), (2, 99), (2, 4),
  (4, 2);

-- ============================================================================
-- Demo appointments: types, favourites, billing keys and a week of appointments around the
-- day the demo database is built, for the demo users 101 (admin), 102 (pflege) and
-- 103 (therapie).

INSERT INTO m0TerminArten (ID, Art, v_text1, Text, v_color, v_dauer, Gruppe, Prioritaet,
  MaxAnzahlTeilnehmer, AbwArt, v_bereich, Aktiv, MobilFreigegeben, v_dienstbuch, v_aufgabe,
  v_oeffentlich, v_recht, Bora, SHCode, SHCodeVorgabe, SUBerCode, SUBerCodeVorgabe,
  MitKontaktcode, KontaktcodeVorgabe, OrtDerLeistungErheben, OrtDerLeistung,
  ArtDerLeistungErheben, ArtDerLeistung, MitTeilnahmeDesBetroffenemErheben,
  MitTeilnahmeDesBetroffenem, KontaktFaceToFaceErheben, KontaktFaceToFace,
  KontaktTelefonischErheben, KontaktTelefonisch, KontaktVideokommunikationErheben,
  KontaktVideokommunikation) VALUES
  (1, 'E', 'Einzelgespräch', 'Therapeutisches Einzelgespräch', 16744448, 50, 'Therapie', 2, 1, 2, 1, 1, 1, 1, 0, 0, 0, 0, 1, 'E01', 0, '', 1, 'K1', 1, 1, 1, 3, 1, 1, 1, 1, 0, 0, 0, 0),
  (2, 'G', 'Gruppentherapie', 'Gruppe Rückfallprävention', 65280, 90, 'Therapie', 2, 12, 2, 1, 1, 1, 1, 0, 0, 0, 0, 1, 'G01', 0, '', 0, '', 1, 1, 1, 4, 1, 1, 1, 1, 0, 0, 0, 0),
  (3, 'T', 'Telefonkontakt', 'Telefonische Beratung', -16777211, NULL, 'Beratung', 3, 1, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, '', 1, 'SB2', 0, '', 0, NULL, 0, NULL, 1, 1, 0, 0, 1, 1, 0, 0),
  (4, 'B', 'Teambesprechung', 'Wöchentliche Fallbesprechung', 12632256, 60, 'Intern', 1, 20, 2, 3, 1, 0, 1, 0, 1, 0, 0, 0, '', 0, '', 0, '', 0, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL),
  (5, 'U', 'Urlaub', 'Abwesenheit', 255, 480, 'Abwesenheit', 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, '', 0, '', 0, '', 0, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL),
  (6, 'V', 'Videosprechstunde', 'Beratung per Video', 8421376, 30, 'Beratung', 2, 1, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, '', 0, '', 0, '', 1, 2, 0, NULL, 1, 1, 0, 0, 0, 0, 1, 1),
  (7, 'A', 'Aufnahme (alt)', 'Nicht mehr verwendet', 0, 60, 'Therapie', 2, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', 0, '', 0, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL);

INSERT INTO TerminartenFavoriten (TerminartID, BenutzerID) VALUES
  (1, 101), (2, 101), (3, 101), (4, 101), (6, 101),
  (1, 102), (3, 102), (4, 102),
  (1, 103), (2, 103), (4, 103), (6, 103);

INSERT INTO AbrechnungsSchluesselAnTerminArten (TerminArtID, AbrechnungsSchluessel) VALUES
  (1, 'EG-50'), (1, 'DOKU'), (2, 'GT-90'), (6, 'VID-30');

-- Appointments from two days ago to four days ahead; start and end in minutes of the day.
WITH Plan (ID, Tag, Von, Bis, Art, Betreff, Bemerkung, Ort) AS (VALUES
  (1, -2, 540, 590, 1, 'Einzelgespräch Herr K.', 'Rückfallsituation am Wochenende besprechen', 'Raum 2.14'),
  (2, -2, 840, 900, 4, 'Fallbesprechung Station 1', '', 'Konferenzraum'),
  (3, -1, 600, 690, 2, 'Gruppe Rückfallprävention', 'Thema: Umgang mit Craving', 'Gruppenraum'),
  (4, -1, 0, 0, 3, 'Rückruf Angehörige Frau M.', 'Im Laufe des Tages', ''),
  (5, 0, 480, 540, 1, 'Aufnahmegespräch Frau S.', 'Erstkontakt, Unterlagen liegen vor', 'Raum 2.14'),
  (6, 0, 660, 690, 6, 'Videosprechstunde Herr B.', '', 'Online'),
  (7, 0, 900, 990, 2, 'Gruppe Rückfallprävention', 'Thema: Notfallplan', 'Gruppenraum'),
  (8, 1, 540, 590, 1, 'Einzelgespräch Herr K.', '', 'Raum 2.14'),
  (9, 1, 780, 840, 4, 'Teambesprechung', 'Dienstplan nächste Woche', 'Konferenzraum'),
  (10, 2, 600, 615, 3, 'Telefonat Rentenversicherung', '', ''),
  (11, 3, 540, 600, 1, 'Entlassgespräch Frau S.', '', 'Raum 2.14'),
  (12, 4, 600, 690, 2, 'Gruppe Rückfallprävention', 'Abschlussrunde', 'Gruppenraum'),
  (13, 1, 480, 960, 5, 'Urlaub', '', '')
)
INSERT INTO Termine (ID, DatVon, Datbis, Stempel, Betreff, Bemerkung, Ort, TerminTyp,
  TerminOptionen, TerminArtID, Bereich, Color, Dienstbuch, Aufgabe, ErfasstVon, ErfasstAm,
  GeaendertVon, GeaendertAm, Erledigt, ErledigtVon, KursID, Recht, Geloescht, Oeffentlich,
  Zielvorgabe, OPSLeistung, TerminKennung, KTL2015ID, KTL2008ID, KTL2006, KTLUmrechnung,
  KTLMinuten, KTLEinheiten, KTLZeitCode2015, KTLZeitCode2008, Abrechnungsbetrag, AdressID, Bora,
  MengenerfassungMenge, SHCode, SUBerCode, EntlassungsArt, Gesperrt, Kontaktcode, FormelErgebnis)
SELECT P.ID, datetime(date('now', P.Tag || ' days'), P.Von || ' minutes'),
  datetime(date('now', P.Tag || ' days'), P.Bis || ' minutes'),
  '{6F1C2B7E-0D4A-4E21-9C3B-' || printf('%012d', P.ID) || '}', P.Betreff, P.Bemerkung, P.Ort,
  0, 2, P.Art, A.v_bereich, CASE WHEN A.v_color < 0 THEN 16777215 ELSE A.v_color END,
  A.v_dienstbuch, 0, 101,
  datetime(date('now', '-10 days'), '+480 minutes'), NULL, NULL, 0, 0, 0, 0, 0, 0, 0, '',
  CAST(P.ID AS TEXT), 0, 0, '', 0, 0, 0, '', '', 0, 0, 0, 0,
  CASE WHEN A.SHCode = 1 THEN A.SHCodeVorgabe ELSE '' END,
  CASE WHEN A.SUBerCode = 1 THEN A.SUBerCodeVorgabe ELSE '' END, '', 0,
  CASE WHEN A.MitKontaktcode = 1 THEN A.KontaktcodeVorgabe ELSE '' END, 0
FROM Plan P INNER JOIN m0TerminArten A ON A.ID = P.Art;

-- Staff (kind 2) and client (kind 1) participants; client 102 shares its number with user
-- 102 and must not show up in that user's list.
INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID,
  Abgerechnet, Gezaehlt, Bemerkung, Bora) VALUES
  (1, 103, 2, 1, 0, 0, '', 0), (1, 7, 1, 1, 0, 0, '', 0),
  (2, 101, 2, 1, 0, 0, '', 0), (2, 102, 2, 1, 0, 0, '', 0), (2, 103, 2, 1, 0, 0, '', 0),
  (3, 103, 2, 1, 0, 0, '', 0), (3, 7, 1, 1, 0, 0, '', 0), (3, 102, 1, 2, 0, 0, 'abgesagt', 0),
  (4, 102, 2, 1, 0, 0, '', 0),
  (5, 101, 2, 0, 0, 0, '', 0), (5, 9, 1, 0, 0, 0, '', 0),
  (6, 103, 2, 0, 0, 0, '', 0), (6, 11, 1, 0, 0, 0, '', 0),
  (7, 103, 2, 0, 0, 0, '', 0), (7, 102, 2, 0, 0, 0, '', 0), (7, 7, 1, 0, 0, 0, '', 0),
  (8, 103, 2, 0, 0, 0, '', 0), (8, 7, 1, 0, 0, 0, '', 0),
  (9, 101, 2, 0, 0, 0, '', 0), (9, 102, 2, 0, 0, 0, '', 0), (9, 103, 2, 0, 0, 0, '', 0),
  (10, 101, 2, 0, 0, 0, '', 0),
  (11, 101, 2, 0, 0, 0, '', 0), (11, 9, 1, 0, 0, 0, '', 0),
  (12, 103, 2, 0, 0, 0, '', 0), (12, 102, 1, 0, 0, 0, '', 0),
  (13, 102, 2, 0, 0, 0, '', 0);

INSERT INTO AbrechnungsSchluesselAnTermine (TerminID, AbrechnungsSchluessel, AbrechnungsBetrag)
SELECT T.ID, A.AbrechnungsSchluessel, 0 FROM Termine T
  INNER JOIN AbrechnungsSchluesselAnTerminArten A ON A.TerminArtID = T.TerminArtID;

INSERT INTO VyqParameter (Sektion, Schluessel, Wert) VALUES
  ('ProgrammEinstellungen', 'ZeitBisZurEntkopplung', '30'),
  ('ProgrammEinstellungen', 'ZeitBisZurEntkopplungEinheit', '3'),
  ('ProgrammEinstellungen', 'ZeitBisZurSperrung', '15');

-- ============================================================================
-- A small but complete questionnaire catalogue for the demo database: a patient catalogue
-- and a facility catalogue, with every base type of answer, a repeatable block, visibility
-- rules, conditions, sums, individual answers, alternatives, releases and database fields.

INSERT INTO Kataloge (ID, Bezeichnung, Nummer, Sortierung, HintergrundFarbe, FuerEinrichtungen, KatalogArt, GueltigVon, GueltigBis) VALUES
  (1, 'Basisdokumentation Sucht', 'KDS', 1, 16777215, 0, 0, '2017-01-01 00:00:00', NULL),
  (2, 'Einrichtungsdaten', 'E', 2, 15790320, 1, 1, '2017-01-01 00:00:00', NULL);

INSERT INTO KatalogKapitel (ID, Bezeichnung, Nummer, Sortierung) VALUES
  (1, 'Angaben zur Person', '1', 1),
  (2, 'Konsum', '2', 2),
  (3, 'Betreuung', '3', 3),
  (4, 'Einrichtung', '4', 4);

INSERT INTO KatalogThemen (ID, Bezeichnung, Nummer, Sortierung, Wiederholbar) VALUES
  (1, 'Person', '1.1', 1, 0),
  (2, 'Substanzen', '2.1', 2, 1),
  (3, 'Belastung', '2.2', 3, 0),
  (4, 'Behandlung', '3.1', 4, 0),
  (5, 'Einrichtung', '4.1', 5, 0);

INSERT INTO KatalogAntwortPakete (ID, Bezeichnung) VALUES
  (1, 'Ja/Nein'),
  (2, 'Substanzen'),
  (3, 'Belastung'),
  (4, 'Behandlungsart'),
  (5, 'Bundesländer');

INSERT INTO KatalogAntwortTypen (ID, Bezeichnung, BasisTyp, UnterTyp, SQLFeldName, Formatierung, Minimum, Maximum, AnzahlNachKommaStellen, OptionalerWert, OptionaleBezeichnung, BedingterWert, BedingteBezeichnung, ICDFilter, DBaseFeldName) VALUES
  (1, 'Auswahl', 'Auswahl definierter Antworten', '', '', '', '', '', 0, '', '', '', '', '', ''),
  (2, 'Ja/Nein', 'Auswahl definierter Antworten', 'CheckBox', '', '', '', '', 0, '', '', '', '', '', ''),
  (3, 'Hauptsubstanz', 'Individuell über Abhängigkeiten', '', '', '', '', '', 0, '98|99', 'sonstige Substanz|keine Angabe', '', '', '', ''),
  (4, 'Geschlecht', 'Datenbank', '', 'Geschlecht', '', '', '', 0, '', '', '', '', '', 'GESCHL'),
  (5, 'Bundesland', 'Datenbank', '', 'Bundesland', '', '', '', 0, '', '', '', '', '', 'BULA'),
  (6, 'Abschluss', 'Bedingung', '', '', '', '', '', 0, '', '', '1', 'ja', '', ''),
  (7, 'Summe', 'Summe', 'Summe aller Werte', '', '', '', '', 0, '', '', '', '', '', ''),
  (8, 'Mittelwert', 'Summe', 'Mittelwert aller beantworteten Werte', '', '', '', '', 1, '', '', '', '', '', ''),
  (9, 'Summe der Individualwerte', 'Summe der Individualwerte', 'Summe aller Individualwerte', '', '', '', '', 0, '', '', '', '', '', ''),
  (10, 'Zahl', 'Zahl', '', '', '', '0', '99', 0, '', '', '', '', '', ''),
  (11, 'Text', 'Text', '', '', '', '', '', 0, '', '', '', '', '', ''),
  (12, 'Freitext', 'Mehrzeiliger Freitext', '', '', '', '', '', 0, '', '', '', '', '', ''),
  (13, 'Entlassungsform', 'Datenbank', '', 'Entlassungsform', '', '', '', 0, '', '', '', '', '', 'ENTLFORM');

INSERT INTO KatalogFragen (ID, KatalogID, KapitelID, ThemaID, AntwortTypID, Nummer, FrageText, Hinweis, Sortierung, ExportBezeichnung, AntwortVorgabe, URLStichwort, NachDemSammelnLoeschen, UebernahmeDerAntwort, ReferenzAnzeigen, ReferenzFrageID, IstPflichtfeld, ReferenzInfoID, DokuZeitPunkt, Wertung, Eindeutig, IstMasterFrage, GueltigVon, GueltigBis) VALUES
  (101, 1, 1, 1, 4, '1.1', 'Geschlecht', 'aus den Stammdaten', 10, 'GESCHL', '', '', 0, 0, 0, 0, 1, 0, 'Beginn', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (102, 1, 1, 1, 5, '1.2', 'Bundesland des Wohnorts', 'aus den Stammdaten', 20, 'BULA', '', '', 0, 0, 0, 0, 0, 0, 'Beginn', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (103, 1, 1, 1, 10, '1.3', 'Alter bei Erstkonsum', '', 30, 'ALTERK', '', '', 0, 0, 0, 0, 0, 0, 'Beginn', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (104, 1, 1, 1, 12, '1.4', 'Bemerkungen zur Person', 'mehrzeilig', 40, '', '', '', 0, 0, 0, 0, 0, 0, 'Beginn, Verlauf, Ende', 0, 0, 0, '2017-01-01 00:00:00', NULL),
  (110, 1, 2, 2, 1, '2.1', 'Substanz', '', 10, 'SUBST##', '', '', 0, 0, 0, 0, 1, 0, 'Beginn', 0, 0, 1, '2017-01-01 00:00:00', NULL),
  (111, 1, 2, 2, 10, '2.2', 'Konsumtage in den letzten 30 Tagen', '', 20, 'KONS##', '0', '', 0, 0, 0, 0, 0, 0, 'Beginn, Ende', 0, 0, 0, '2017-01-01 00:00:00', NULL),
  (112, 1, 2, 3, 3, '2.3', 'Hauptsubstanz', '', 30, 'HDIAG', '99 - keine Angabe', '', 0, 0, 0, 0, 1, 0, 'Beginn', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (113, 1, 2, 3, 1, '2.4', 'Belastung durch Alkohol', '', 40, 'BELALK', '0 - keine', '', 0, 0, 0, 0, 0, 5, 'Beginn, Ende', 1, 1, 0, '2017-01-01 00:00:00', NULL),
  (114, 1, 2, 3, 1, '2.5', 'Belastung durch Drogen', '', 50, 'BELDRO', '0 - keine', '', 0, 0, 0, 0, 0, 5, 'Beginn, Ende', 1, 1, 0, '2017-01-01 00:00:00', NULL),
  (115, 1, 2, 3, 7, '2.6', 'Gesamtbelastung', 'berechnet', 60, 'BELSUM', '', '', 0, 0, 0, 0, 0, 0, 'Beginn, Ende', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (116, 1, 2, 3, 8, '2.7', 'Mittlere Belastung', 'berechnet', 70, 'BELMW', '', '', 0, 0, 0, 0, 0, 0, 'Beginn, Ende', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (118, 1, 2, 3, 9, '2.8', 'Belastungspunkte', 'berechnet', 80, 'BELPKT', '', '', 0, 0, 0, 0, 0, 0, 'Beginn, Ende', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (120, 1, 3, 4, 2, '3.1', 'Ist eine Behandlung geplant?', '', 10, 'BEHPLAN', '0 - nein', '', 0, 0, 0, 0, 1, 0, 'Beginn, Verlauf', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (121, 1, 3, 4, 1, '3.2', 'Art der geplanten Behandlung', '', 20, 'BEHART', '', '', 0, 0, 0, 0, 0, 0, 'Beginn, Verlauf', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (122, 1, 3, 4, 6, '3.3', 'Stationäre Behandlung vorgesehen', 'abgeleitet', 30, 'BEHSTAT', '0 - nein', '', 0, 0, 0, 0, 0, 0, 'Beginn, Verlauf', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (123, 1, 3, 4, 13, '3.4', 'Art der Beendigung', '', 40, 'ENTLFORM', '', '', 0, 0, 0, 0, 1, 0, 'Ende', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (124, 1, 3, 4, 11, '3.5', 'Name der Bezugsperson', '', 50, '', '', '', 0, 0, 0, 0, 0, 0, 'Beginn, Verlauf, Ende', 0, 0, 0, '2017-01-01 00:00:00', NULL),
  (137, 2, 4, 5, 1, '4.1', 'Bundesland der Einrichtung', '', 10, 'EBULA', '', '', 0, 0, 0, 0, 1, 0, 'Beginn', 0, 1, 0, '2017-01-01 00:00:00', NULL),
  (138, 2, 4, 5, 10, '4.2', 'Anzahl der Behandlungsplätze', '', 20, 'EPLAETZE', '', '', 0, 0, 0, 0, 0, 0, 'Beginn', 0, 1, 0, '2017-01-01 00:00:00', NULL);

INSERT INTO KatalogAntworten (ID, Wert, Bezeichnung, BerichtswesenAntwort, AntwortPaketID, IndividuellerWert, IndividuelleBezeichnung) VALUES
  (11, '1', 'Alkohol', 'Alkohol', 2, '1', 'Alkohol'),
  (12, '2', 'Opioide', 'Opioide', 2, '2', 'Opioide'),
  (13, '3', 'Cannabinoide', 'Cannabinoide', 2, '3', 'Cannabinoide'),
  (21, '0', 'keine', 'keine Belastung', 3, '0', 'keine'),
  (22, '1', 'leicht', 'leichte Belastung', 3, '1', 'leicht'),
  (23, '2', 'mittel', 'mittlere Belastung', 3, '2', 'mittel'),
  (24, '3', 'schwer', 'schwere Belastung', 3, '3', 'schwer'),
  (31, '1', 'ja', 'ja', 1, '', ''),
  (32, '0', 'nein', 'nein', 1, '', ''),
  (41, '1', 'ambulant', 'ambulante Behandlung', 4, '', ''),
  (42, '2', 'stationär', 'stationäre Behandlung', 4, '', ''),
  (43, '3', 'ganztägig ambulant', 'ganztägig ambulante Behandlung', 4, '', ''),
  (201, '1', 'Baden-Württemberg', 'Baden-Württemberg', 5, '', ''),
  (202, '2', 'Bayern', 'Bayern', 5, '', ''),
  (203, '3', 'Berlin', 'Berlin', 5, '', ''),
  (204, '4', 'Brandenburg', 'Brandenburg', 5, '', ''),
  (205, '5', 'Bremen', 'Bremen', 5, '', ''),
  (206, '6', 'Hamburg', 'Hamburg', 5, '', ''),
  (207, '7', 'Hessen', 'Hessen', 5, '', ''),
  (208, '8', 'Mecklenburg-Vorpommern', 'Mecklenburg-Vorpommern', 5, '', ''),
  (209, '9', 'Niedersachsen', 'Niedersachsen', 5, '', ''),
  (210, '10', 'Nordrhein-Westfalen', 'Nordrhein-Westfalen', 5, '', ''),
  (211, '11', 'Rheinland-Pfalz', 'Rheinland-Pfalz', 5, '', ''),
  (212, '12', 'Saarland', 'Saarland', 5, '', ''),
  (213, '13', 'Sachsen', 'Sachsen', 5, '', ''),
  (214, '14', 'Sachsen-Anhalt', 'Sachsen-Anhalt', 5, '', ''),
  (215, '15', 'Schleswig-Holstein', 'Schleswig-Holstein', 5, '', ''),
  (216, '16', 'Thüringen', 'Thüringen', 5, '', '');

-- The belastung answers are shared by two questions; the treatment kinds sort by value.
INSERT INTO KatalogFragenAntworten (ID, FrageID, AntwortID, KatalogID, Sortierung) VALUES
  (1, 110, 11, 1, 1), (2, 110, 12, 1, 2), (3, 110, 13, 1, 3),
  (4, 113, 21, 1, 1), (5, 113, 22, 1, 2), (6, 113, 23, 1, 3), (7, 113, 24, 1, 4),
  (8, 114, 21, 1, 1), (9, 114, 22, 1, 2), (10, 114, 23, 1, 3), (11, 114, 24, 1, 4),
  (12, 120, 31, 1, 1), (13, 120, 32, 1, 2),
  (14, 121, 43, 1, 0), (15, 121, 41, 1, 0), (16, 121, 42, 1, 0),
  (101, 137, 201, 2, 1), (102, 137, 202, 2, 2), (103, 137, 203, 2, 3), (104, 137, 204, 2, 4),
  (105, 137, 205, 2, 5), (106, 137, 206, 2, 6), (107, 137, 207, 2, 7), (108, 137, 208, 2, 8),
  (109, 137, 209, 2, 9), (110, 137, 210, 2, 10), (111, 137, 211, 2, 11), (112, 137, 212, 2, 12),
  (113, 137, 213, 2, 13), (114, 137, 214, 2, 14), (115, 137, 215, 2, 15), (116, 137, 216, 2, 16);

-- The kind of treatment is asked only when a treatment is planned.
INSERT INTO KatalogFragenAbhaengigkeiten (ID, FrageID, VorgabeFrageID, TermNummer, Reihenfolge, Verknuepfung, VergleichsOperator, Antwort, VergleichsFrageID) VALUES
  (1, 121, 120, 1, 1, 'und', '=', '1', 0),
  (2, 122, 120, 1, 1, 'und', '=', '1', 0);

-- Sums and means over the two belastung questions; the main substance from the substances.
INSERT INTO KatalogAntwortenAbhaengigkeiten (ID, FrageID, VorgabeFrageID, Faktor) VALUES
  (1, 115, 113, 1),
  (2, 115, 114, 1),
  (3, 116, 113, 1),
  (4, 116, 114, 1),
  (5, 118, 113, 1),
  (6, 118, 114, 2),
  (7, 112, 110, 1);

INSERT INTO KatalogFragenBedingungen (ID, FrageID, VorgabeFrageID, VergleichsOperator, Antwort) VALUES
  (1, 122, 121, '=', '2');

INSERT INTO KatalogAlternativFragen (ID, FrageID, KatalogID, Nummer, FrageText, ExportBezeichnung) VALUES
  (1, 103, 1, '1.3a', 'Alter beim ersten Konsum', 'ALTEK');

INSERT INTO KatalogFreigaben (ID, KatalogID, FreigabeTyp, Bezeichnung) VALUES
  (1, 1, 'Sonderrecht', 'Demo'),
  (2, 2, 'Sonderrecht', 'Demo');

INSERT INTO faDatenbankFelder (ID, Tabelle, Bereich, UnterBereich, FeldName, FeldAlias, Bezeichnung, IstMSSQL, Datentyp, KatalogID, ModulGruppeID, NachschlageTyp, BezeichnungsFeld, NachschlageFilter, WerteFeld, NachschlageText) VALUES
  (1, 'MSPPP', 'Patient', 'Stammdaten', 'Geschlecht', 'Geschlecht', 'Geschlecht', 1, 3, 1, 0, '', '', '', '', ''),
  (2, 'MSPPP', 'Patient', 'Stammdaten', 'GebDatum', 'Geburtsdatum', 'Geburtsdatum', 1, 4, 1, 0, '', '', '', '', ''),
  (3, 'Entlassungsberichte', 'Behandlung', 'Entlassung', 'Entlassungsform', 'Entlassungsform', 'Art der Beendigung', 1, 3, 1, 0, '', '', '', '', '');

INSERT INTO KatamneseDatenbankFelder (ID, Tabelle, Bereich, UnterBereich, FeldName, FeldAlias, Bezeichnung, IstMSSQL, Datentyp, NachschlageTyp, BezeichnungsFeld, NachschlageFilter, WerteFeld, NachschlageText) VALUES
  (1, 'MSPPP', 'Katamnese', 'Stammdaten', 'KatamneseVerweigert', 'Katamnese verweigert', 'Katamnese verweigert', 1, 5, '', '', '', '', '');

-- ============================================================================
-- Patient master data: three stays whose master rows answer the questionnaire's database
-- questions. Patient 1 is in treatment, patient 2 was discharged after a stay across the
-- turn of the year (the evaluation year is the previous one), patient 3 has no birth date
-- and a postcode the place directory does not hold.

INSERT INTO Leistungstraeger (Nummer, Suchname) VALUES
  (1, 'DRV Bund'),
  (2, 'DRV Braunschweig-Hannover'),
  (3, 'AOK Niedersachsen');

INSERT INTO MSPPP (ID, AktenZ1, SachB, VSNR, LTR1, GEBOREN, AUFNAHME, ENTLASSUNG,
  EntlassungMitUhrzeit, Datei, AloSeit, ArbeitGeb, ArbeitOrt, GESCHLECHT, PLZ, ORT, STRASSE) VALUES
  (1, 'A-2024-017', 'Weber', '12 120478 K 003', 1, '1978-04-12', date('now', '-60 days'), NULL,
   NULL, 'aktuell', '2023-05-02', '', '', 'M', '49074', 'Osnabrück', 'Domhof 4'),
  (2, 'A-2023-112', 'Weber', '53 030991 M 518', 2, '1991-09-03',
   date('now', 'start of year', '-4 months'), date('now', 'start of year', '+20 days'),
   datetime(date('now', 'start of year', '+20 days'), '+660 minutes'), 'ehe', NULL,
   'Stadtwerke Hannover', 'Hannover', 'W', '30161', 'Hannover', 'Lister Meile 27'),
  (3, 'A-2024-031', 'Brandt', '', 3, NULL, date('now', '-10 days'), NULL, NULL, 'aktuell', NULL,
   '', '', 'D', '30900', 'Wedemark', 'Am Kampe 2');

INSERT INTO Entlassungsberichte (PatID, A13, A16) VALUES
  (2, '1', 'F10.2');

INSERT INTO OrtsverzeichnisRorarizo (plz, ort, strasse, code) VALUES
  ('49074', 'Osnabrück', 'Domhof', 3),
  ('29221', 'Celle', 'Stechbahn', 7),
  ('30159', 'Hannover', 'Georgstraße', 1),
  ('30159', 'Hannover', 'Am Markt', 5),
  ('30161', 'Hannover', 'Lister Meile', 2),
  ('30161', 'Hannover', 'Podbielskistraße', 4);

-- Individual and group sessions and video consultations count as contacts; patient 1
-- attended the two sessions of the last days.
UPDATE m0TerminArten SET T0Flag = CASE WHEN ID IN (1, 2, 6) THEN 1 ELSE 0 END;

INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID,
  Abgerechnet, Gezaehlt, Bemerkung, Bora) VALUES
  (1, 1, 1, 1, 0, 0, '', 0), (3, 1, 1, 1, 0, 0, '', 0);

-- ============================================================================
-- Devices, uploads and key figures: the administrator's paired tablet, rows for the app's
-- uploads, and key figures of the Fachklinik Am See (client 1, 30 beds in the demo settings)
-- from January of the previous year up to today.
INSERT INTO AppGeraete (BenutzerID, DeviceToken, DeviceTyp, GekoppeltAm, LetzteSynchronisierung, Bezeichnung, Modus) VALUES
  (1, 'demo-device-token-1', 'iPad', datetime('now', 'localtime', '-30 days'), datetime('now', 'localtime', '-1 hours'), 'Benutzer Endgerät', 1);

INSERT INTO teDokuArtenAnTerminTeilnehmern (ID, Bild) VALUES (1, NULL);
INSERT INTO AppUnterschriften (ID) VALUES (1);
INSERT INTO AppBilder (ID) VALUES (1);
INSERT INTO AppBerichte (ID, EingabeText) VALUES (1, '');
INSERT INTO AppFreigaben (ID, Freigegeben) VALUES (1, 0);

INSERT INTO cpKennzahlen (ID, Bezeichnung, MaximalWert, MinimalWert, Zeitraum, Typ, ErstelltVonID, ErstelltAm, GeaendertVonID, GeaendertAm, Farbe, Aktiv, MandantID) VALUES
  (1, 'Belegung in %', 100, 85, 12, 1, 1, '2024-01-10 09:00:00', NULL, NULL, 32768, 1, 1),
  (2, 'Aufnahmen', 40, 25, 12, 2, 1, '2024-01-10 09:00:00', NULL, NULL, 16711680, 1, 1),
  (3, 'Reguläre Entlassungen in %', 100, 70, 12, 3, 1, '2024-01-10 09:00:00', NULL, NULL, 255, 1, 1),
  (4, 'Rückfälle', 5, 0, 12, 4, 1, '2024-01-10 09:00:00', NULL, NULL, 8421504, 1, 1),
  (5, 'Gruppenangebote', 60, 40, 12, 5, 1, '2024-01-10 09:00:00', 1, '2024-06-01 14:00:00', 65535, 1, 1),
  (6, 'Alte Belegung', 100, 80, 12, 1, 1, '2023-01-10 09:00:00', NULL, NULL, 0, 0, 1);

-- Occupancy: one row per day with the occupied beds.
WITH RECURSIVE Tage(Tag) AS (
  SELECT date('now', 'localtime', 'start of year', '-1 years')
  UNION ALL SELECT date(Tag, '+1 day') FROM Tage WHERE Tag < date('now', 'localtime'))
INSERT INTO cpKennzahlenDaten (KennzahlenID, MandantID, Datum, Ergebnis, BerechnetAm)
SELECT 1, 1, Tag || ' 00:00:00', 22 + (CAST(strftime('%j', Tag) AS INTEGER) * 7) % 9, min(datetime(Tag, '+1 day', '+6 hours'), datetime('now', 'localtime'))
FROM Tage;

-- The other kinds: one result per month.
WITH RECURSIVE Monate(Monat) AS (
  SELECT date('now', 'localtime', 'start of year', '-1 years')
  UNION ALL SELECT date(Monat, '+1 month') FROM Monate WHERE Monat < date('now', 'localtime', 'start of month')),
Arten(Typ, Basis, Spanne) AS (VALUES (2, 28, 9), (3, 6, 4), (4, 1, 3), (5, 45, 12))
INSERT INTO cpKennzahlenDaten (KennzahlenID, MandantID, Datum, Ergebnis, BerechnetAm)
SELECT Typ, 1, Monat || ' 00:00:00', Basis + (CAST(strftime('%m', Monat) AS INTEGER) * 5 + Typ) % Spanne, min(datetime(Monat, '+1 month', '+6 hours'), datetime('now', 'localtime'))
FROM Monate, Arten;

-- Discharges of the clinic, ten a month, to which the regular ones are related.
WITH RECURSIVE Monate(Monat, Nr) AS (
  SELECT date('now', 'localtime', 'start of year', '-1 years'), 0
  UNION ALL SELECT CASE WHEN Nr = 9 THEN date(Monat, '+1 month') ELSE Monat END, (Nr + 1) % 10
  FROM Monate WHERE Monat < date('now', 'localtime', 'start of month') OR Nr < 9)
INSERT INTO MSPPP (datei, ENTLASSUNG, MNr)
SELECT 'ehe', date(Monat, '+' || (Nr * 3) || ' days') || ' 00:00:00', 1 FROM Monate
WHERE date(Monat, '+' || (Nr * 3) || ' days') <= date('now', 'localtime');

-- ============================================================================
-- Appointment writes: formulas of the demo types, clients 1 to 3 of the clinic with their
-- groups as participants (client 1 attends appointment 3 from the section above), documentation kinds per type and documentation entries, so that
-- yesterday's group of user 103 is documented.

UPDATE m0TerminArten SET Formel = 'TerminDauer' WHERE ID = 1;
UPDATE m0TerminArten SET Formel = 'TeilgenommeneAufenthalte' WHERE ID = 2;
UPDATE m0TerminArten SET Formel = 'KTLZeit' WHERE ID = 6;
INSERT INTO M0KTLsAnTerminarten (TerminartID, ZeitCode) VALUES (1, 'K'), (6, 'F');

INSERT OR IGNORE INTO dsGruppen (ID, Wert) VALUES (1, 'Station 1'), (2, 'Station 2');

UPDATE MSPPP SET PatNr = '2024-0001', Name = 'Keller', Vorname = 'Karl', MNR = 1, Gruppe = 1,
  Protart = 'a' WHERE ID = 1;
UPDATE MSPPP SET PatNr = '2024-0002', Name = 'Müller', Vorname = 'Maria', MNR = 1, Gruppe = 2,
  Protart = 'a' WHERE ID = 2;
UPDATE MSPPP SET PatNr = '2024-0003', Name = 'Schulz', Vorname = 'Sabine', MNR = 1,
  Protart = 'a' WHERE ID = 3;

INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerstatusID,
  Abgerechnet, Gezaehlt, Bemerkung, Bora, AbsageGrund) VALUES
  (3, 2, 1, 3, 0, 0, 'nicht erschienen', 0, ''),
  (5, 3, 1, 0, 0, 0, '', 0, ''), (7, 1, 1, 0, 0, 0, '', 0, ''), (7, 2, 1, 0, 0, 0, '', 0, '');

INSERT INTO teDokuArten (ID, Bezeichnung, Typ) VALUES
  (1, 'Unterschrift', 1), (2, 'Foto', 2), (3, 'Bericht', 3);
INSERT INTO teDokuArtenAnTerminarten (DokuArtID, TerminArtID) VALUES
  (1, 1), (3, 1), (1, 2), (2, 2), (3, 2), (3, 6);

INSERT INTO teDokuArtenAnTerminTeilnehmern (DokuArtID, TerminTeilnehmerID, Bemerkung, Bild,
  ErstelltVon, ErstelltAm)
SELECT D.DokuArtID, TT.ID, D.Bemerkung, X'', 103,
  datetime(date('now', '-1 days'), '+700 minutes')
FROM (SELECT 3 AS DokuArtID, 103 AS TeilnehmerID, 2 AS Art, 'Gruppe wie geplant durchgeführt' AS Bemerkung
      UNION ALL SELECT 1, 1, 1, 'Teilnahme bestätigt'
      UNION ALL SELECT 2, 103, 2, 'Flipchart der Gruppe') D
INNER JOIN TerminTeilnehmer TT ON TT.TerminID = 3 AND TT.TeilnehmerID = D.TeilnehmerID
  AND TT.TeilnehmerArt = D.Art;

-- ============================================================================
-- Questionnaire engine: stored answers of the demo patients 1 to 3 and of client 1's
-- facility (pseudo-patient -1), and their documentation status. Choice answers hold the
-- value only.

INSERT INTO KatalogPatientenAntworten (PatientID, FrageID, Variante, Antwort) VALUES
  (1, 103, 1, '17'),
  (1, 104, 1, 'erste Kontaktaufnahme über die Hausärztin'),
  (1, 110, 1, '1'),
  (1, 111, 1, '12'),
  (1, 110, 2, '3'),
  (1, 111, 2, '4'),
  (1, 113, 1, '2'),
  (1, 114, 1, '0'),
  (1, 120, 1, '1'),
  (1, 121, 1, '2'),
  (1, 124, 1, 'Maria Beispiel'),
  (2, 103, 1, '21'),
  (2, 110, 1, '2'),
  (2, 111, 1, '30'),
  (2, 120, 1, '0'),
  (3, 113, 1, '3'),
  (-1, 137, 1, '9'),
  (-1, 138, 1, '24');

INSERT INTO PatientenInfo (PatientID, BadoStatus, BadoWertung, BadoVollstaendigAm, EBericht, WirdKontaktZahlManuellErfasst, KDSGeaendertAm, KDSGeaendertVonID) VALUES
  (1, 'Unvollständig', 0, NULL, '', 0, '2026-12-01 10:15:00', 1),
  (2, 'Vollständig', 1, '2026-11-20 00:00:00', '', 1, '2026-11-20 09:00:00', 1);

-- Questionnaire engine computations
UPDATE MxVarLog SET Zaehlkont = 1 WHERE MandantID = 1;

-- Questionnaire resources: client 1 documents both demo catalogues (kind 0 for the patients,
-- kind 1 for the facility); its facility answered question 137 (Niedersachsen) above.
INSERT INTO VyqParameter (Sektion, Schluessel, Wert, MandantID) VALUES
  ('KatalogeAuswahl', '1', 'True', 1),
  ('KatalogeAuswahl', '2', 'True', 1);
UPDATE MxVarLog SET Verband = 'Demo-Verband', TypDeb = 3 WHERE MandantID = 1;
