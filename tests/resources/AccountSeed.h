/*
 * Raw SQL rows for the user, client, role and right tables, with fixed IDs.
 */
#pragma once
// Users, clients, roles and rights shared by the account tests.
namespace Qvz::Testing {

// User 3 is active but locked, 5 and 9 are inactive, client 3 has an empty AnzeigeName. Role 20
// contains 10 and 11, so rights 391, 5 and 1066 reach user 1 through those.
inline constexpr const char* AccountSeed = R"(
INSERT INTO rvBenutzer (ID, AnzeigeName, AnmeldeName, UserID, aktiv, Gesperrt) VALUES
  (1, 'Administrator', 'admin', 101, 1, 0),
  (2, 'Petra Pflege', 'pflege', 102, 1, 0),
  (3, 'Thomas Therapie', 'therapie', 103, 1, 1),
  (5, 'Egon Ehemalig', 'ehemalig', 105, 0, 0),
  (7, 'Sieben', 'sieben', 107, 1, 0),
  (9, 'Neun', 'neun', 109, 0, 0);
INSERT INTO MxVarLog (MandantID, AnzeigeName, KlinikName) VALUES
  (1, 'Fachklinik Am See', 'Klinik A'),
  (2, 'Tagesklinik', 'Klinik B'),
  (3, '', 'Archiv');
INSERT INTO rvRollenHabenRollenInfo (RolleID, UnterRolleID) VALUES (20, 10), (20, 11);
INSERT INTO rvRollenHabenRechte (RollenID, RechteID) VALUES
  (10, 391), (10, 5), (11, 1066), (20, 852), (20, 1152), (30, 6);
INSERT INTO rvBenutzerHabenRollen (BenutzerID, MandantID, RollenID) VALUES
  (1, 1, 20), (2, 1, 10), (3, 2, 30);
)";

}  // namespace Qvz::Testing
