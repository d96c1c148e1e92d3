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
