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
