// Creating an appointment: defaults of its type, billing keys, one transaction, and the
// new ID of the insert itself.
#include <gtest/gtest.h>

#include <cctype>

#include "AppointmentSeed.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// Type 10 has three keys, deliberately usable for order: GT-90, DOKU, FAHRT is not alphabetical,
// and FAHRT comes last, so a failure there strikes after two keys are written. Type 1 has a single
// key.
const std::string CreateSeed = std::string(AppointmentTypesSeed) + R"(
INSERT INTO AbrechnungsSchluesselAnTerminArten (TerminArtID, AbrechnungsSchluessel) VALUES (10, 'GT-90');
INSERT INTO AbrechnungsSchluesselAnTerminArten (TerminArtID, AbrechnungsSchluessel) VALUES (10, 'DOKU');
INSERT INTO AbrechnungsSchluesselAnTerminArten (TerminArtID, AbrechnungsSchluessel) VALUES (10, 'FAHRT');
INSERT INTO AbrechnungsSchluesselAnTerminArten (TerminArtID, AbrechnungsSchluessel) VALUES (1, 'EG-50');
)";

// A valid request which the tests alter in one place. It mixes the accepted forms: IDs as text,
// Farbe as a number, DatBis without seconds, and empty GeaendertVon and GeaendertAm.
nlohmann::json Info(int terminArtID = 1) {
  return {{"TerminArtID", std::to_string(terminArtID)},
          {"DatVon", "05.03.2024 10:00:00"},
          {"DatBis", "05.03.2024 10:50"},
          {"Betreff", "Einzelgespräch Frau S."},
          {"Bemerkung", "Erstkontakt"},
          {"Ort", "Raum 2.14"},
          {"Farbe", 16744448},
          {"ErfasstVon", "102"},
          {"ErfasstAm", "01.03.2024 08:00:00"},
          {"GeaendertVon", ""},
          {"GeaendertAm", ""}};
}

// "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}", upper-case hex, Y one of 8, 9, A, B.
bool IsBracedGuid4(const std::string& s) {
  // 36 characters of the GUID plus two braces.
  if (s.size() != 38 || s.front() != '{' || s.back() != '}') return false;
  // Leaves out the braces at 0 and 37. They shift each position by one, so the dashes, at 8, 13,
  // 18 and 23 in a bare GUID, are at 9, 14, 19 and 24 here.
  for (std::size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    // Fails both for a missing dash and for one in the wrong place.
    if (dash != (s[i] == '-')) return false;
    if (!dash && !std::isdigit(static_cast<unsigned char>(s[i])) && (s[i] < 'A' || s[i] > 'F'))
      return false;
  }
  // The first digit of the third group is the version, that of the fourth the variant.
  return s[15] == '4' && std::string("89AB").find(s[20]) != std::string::npos;
}

// Takes the JSON as text and not as an object, so that tests can also send something that is not
// JSON.
THttpResult Create(TTestServer& server, const std::string& info) {
  return server.PostForm("/rest/default/Termin", {{"TerminInfo", info}}, AdminAuth());
}

// For a reply that is not this JSON, parse or at throws and the test fails. A refused appointment
// gives 0.
int NewID(const THttpResult& r) {
  const auto reply = nlohmann::json::parse(r.Body);
  return reply.at(0).at("NeueIDVomServer").get<int>();
}

// Follows one appointment from the request through the list reply down to the stored row, since
// each of the three shows the values in a different form.
TEST(TerminCreate, RoundTripIntoTheListOfItsPeriod) {
  TTestServer server(CreateSeed);
  const auto r = Create(server, Info().dump());
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json; charset=utf-8");
  EXPECT_EQ(r.Body,
            R"([{"FehlermeldungServer":"","GesperrtDurchServer":"0","NeueIDVomServer":1}])");
  // The app adds its participant afterwards; then the appointment is in the user's week.
  server.Home().Exec(
      "INSERT INTO TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt) VALUES (1, 102, 2);");
  // Monday 4 to Sunday 10 March 2024; the appointment is on the 5th.
  const auto list =
      server.Get("/rest/default/Termin/102/2024-03-04T00:00:00/2024-03-10T23:59:59", AdminAuth());
  const auto items = nlohmann::json::parse(list.Body);
  ASSERT_EQ(items.size(), 1u) << list.Body;
  EXPECT_EQ(items[0].at("ID"), 1);
  EXPECT_EQ(items[0].at("DatVon"), "05.03.2024 10:00:00");
  // Sent without seconds, returned with them.
  EXPECT_EQ(items[0].at("DatBis"), "05.03.2024 10:50:00");
  EXPECT_EQ(items[0].at("Betreff"), "Einzelgespräch Frau S.");
  // Sent as a number, returned as text.
  EXPECT_EQ(items[0].at("Farbe"), "16744448");
  EXPECT_EQ(items[0].at("ErfasstAm"), "01.03.2024 08:00:00");
  // The empty text that was sent reads back as 0 for the user, but as an empty text for the time.
  EXPECT_EQ(items[0].at("GeaendertVon"), "0");
  EXPECT_EQ(items[0].at("GeaendertAm"), "");
  // Stored typed, so that the range queries compare them as dates.
  const auto row = server.Home().Rows(
      "SELECT DatVon || '', Datbis || '', TerminKennung, Stempel, AnzahlAufenthalte, TerminTyp, "
      "TerminOptionen, Erledigt, Geloescht, Gesperrt, OPSLeistung, EntlassungsArt, "
      "Abrechnungsbetrag, FormelErgebnis, GeaendertAm FROM Termine");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "2024-03-05 10:00:00");
  EXPECT_EQ(row[0][1], "2024-03-05 10:50:00");
  // The row's own ID as text, so it can be filled in only once the insert has produced that ID.
  EXPECT_EQ(row[0][2], "1");
  EXPECT_TRUE(IsBracedGuid4(row[0][3])) << row[0][3];
  EXPECT_EQ(row[0][4], "<null>");
  // Columns 5 to 11, TerminTyp to EntlassungsArt; the end index 12 is not included. A change to
  // the SELECT list shifts these positions.
  EXPECT_EQ(std::vector<std::string>(row[0].begin() + 5, row[0].begin() + 12),
            (std::vector<std::string>{"0", "2", "false", "false", "false", "", ""}));
  // The empty time is stored as NULL, although the list shows it as an empty text.
  EXPECT_EQ(row[0][14], "<null>");
  // Type 1 has one billing key, which is copied with the amount 0.
  EXPECT_EQ(server.Home().Rows("SELECT TerminID, AbrechnungsSchluessel, AbrechnungsBetrag FROM "
                               "AbrechnungsSchluesselAnTermine"),
            (std::vector<std::vector<std::string>>{{"1", "EG-50", "0"}}));
}

// Both appointments are created from the same request except for the type, so a difference between
// the two rows comes from the type alone.
TEST(TerminCreate, DefaultsAndSwitchesOfTheType) {
  TTestServer server(CreateSeed);
  const int an = NewID(Create(server, Info(10).dump()));
  const int aus = NewID(Create(server, Info(11).dump()));
  ASSERT_GT(an, 0);
  ASSERT_GT(aus, 0);
  // 22 columns, compared by position with the lists below; a new column needs a value at the same
  // place in both.
  const std::string columns =
      "Bereich, Dienstbuch, Aufgabe, Oeffentlich, Recht, Bora, SHCode, SUBerCode, Kontaktcode, "
      "OrtDerLeistung, ArtDerLeistung, MitTeilnahmeDesBetroffenem, MitTeilnahmeVonAnderen, "
      "MitTeilnahmeVonAngehoerigen, MitTeilnahmeDerInstitution, KontaktFaceToFace, "
      "KontaktTelefonisch, KontaktEmail, KontaktSchriftlich, KontaktOrganisatorisch, "
      "KontaktVideokommunikation, KontaktChatOderMessenger";
  struct Case {
    int id;
    std::vector<std::string> expected;
  };
  // Rows shows NULL as "<null>", which keeps it apart from an empty text.
  const std::vector<Case> cases = {
      // Switched on: the type's values, also a switched-on 0 (MitTeilnahmeVonAnderen).
      {an,
       {"4",    "true",  "true", "true", "7",    "true", "SH9",   "SB2",  "K1",   "5",    "3",
        "true", "false", "true", "true", "true", "true", "false", "true", "true", "true", "true"}},
      // Switched off: NULL behind every switch, empty codes (not NULL).
      {aus, {"2",      "false",  "false",  "false",  "0",      "false",  "",       "",
             "",       "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>",
             "<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}},
  };
  for (const auto& c : cases) {
    const auto rows = server.Home().Rows("SELECT " + columns +
                                         " FROM Termine WHERE ID = " + std::to_string(c.id));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], c.expected) << c.id;
  }
  // Ordering by ID shows that the keys are copied in the order in which the type lists them.
  EXPECT_EQ(server.Home().Rows("SELECT AbrechnungsSchluessel, AbrechnungsBetrag FROM "
                               "AbrechnungsSchluesselAnTermine WHERE TerminID = " +
                               std::to_string(an) + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"GT-90", "0"}, {"DOKU", "0"}, {"FAHRT", "0"}}));
}

TEST(TerminCreate, WithoutTheBillingKeyTableTheAppointmentIsCreated) {
  // Only the table with the types' keys is dropped; the one for the appointments' keys stays and
  // can be counted. A database without the former is treated like a type without keys.
  TTestServer server(CreateSeed + "DROP TABLE AbrechnungsSchluesselAnTerminArten;\n");
  const auto r = Create(server, Info(10).dump());
  EXPECT_EQ(NewID(r), 1) << r.Body;
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM AbrechnungsSchluesselAnTermine")[0][0], "0");
  // The step that writes TerminKennung must still have run.
  EXPECT_EQ(server.Home().Rows("SELECT TerminKennung FROM Termine")[0][0], "1");
}

// The refusal is an ordinary 200 reply with the message in FehlermeldungServer and the new ID 0,
// unlike the 500 for unreadable input.
TEST(TerminCreate, InvalidTypeIsRefusedWithItsMessageAndWritesNothing) {
  TTestServer server(CreateSeed);
  for (const int type : {3, 99}) {  // inactive, missing
    const auto r = Create(server, Info(type).dump());
    ASSERT_EQ(r.Status, 200) << r.Body;
    // In a raw string the backslashes stay, so this is the JSON text as sent, with its escapes,
    // and not the decoded message. The times are repeated as the app wrote them: 10:50 has no
    // seconds here.
    EXPECT_EQ(r.Body,
              R"([{"FehlermeldungServer":"Folgender Termin wurde nicht erstellt, da die Terminart )"
              R"(ung\u00FCltig ist. \n\r\n\rBetreff: Einzelgespr\u00E4ch Frau S.\n\rVon: )"
              R"(05.03.2024 10:00:00\n\rBis: 05.03.2024 10:50","GesperrtDurchServer":"0",)"
              R"("NeueIDVomServer":0}])")
        << type;
  }
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM Termine")[0][0], "0");
}

// A trigger writes into another table on every insert: the reply must carry the ID of the
// appointment, not the one the trigger's insert produced.
TEST(TerminCreate, NewIDIsTheInsertsOwnEvenWhenATriggerInserts) {
  // The log's IDs continue at 5001 while the appointments start at 1, so a mix-up of the two
  // cannot go unnoticed.
  TTestServer server(CreateSeed + R"(
CREATE TABLE TerminLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, TerminID INTEGER);
INSERT INTO TerminLog (ID, TerminID) VALUES (5000, 0);
CREATE TRIGGER TerminAngelegt AFTER INSERT ON Termine BEGIN INSERT INTO TerminLog (TerminID) VALUES (NEW.ID); END;
)");
  EXPECT_EQ(NewID(Create(server, Info().dump())), 1);
  EXPECT_EQ(NewID(Create(server, Info().dump())), 2);
  // TerminKennung is derived from the new ID, so a wrong ID would show here as well.
  EXPECT_EQ(server.Home().Rows("SELECT ID, TerminKennung FROM Termine ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "2"}}));
}

TEST(TerminCreate, AFailureAfterTheInsertLeavesNothingBehind) {
  // Type 10 copies GT-90 and DOKU before FAHRT sets off the trigger. By then the appointment and
  // two keys are written, and the whole transaction has to be undone.
  TTestServer server(CreateSeed + R"(
CREATE TRIGGER KeinSchluessel BEFORE INSERT ON AbrechnungsSchluesselAnTermine WHEN NEW.AbrechnungsSchluessel = 'FAHRT' BEGIN SELECT RAISE(ABORT, 'Schluessel gesperrt'); END;
)");
  const auto r = Create(server, Info(10).dump());
  EXPECT_EQ(r.Status, 500);
  // Only the start is compared, since the rest is the database's own message.
  EXPECT_EQ(r.Body.rfind("Internal server error: [EDatabaseError] ", 0), 0u) << r.Body;
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM Termine")[0][0], "0");
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM AbrechnungsSchluesselAnTermine")[0][0], "0");
  // The connection is usable afterwards and the next creation is whole.
  const auto ok = Create(server, Info(1).dump());
  EXPECT_EQ(ok.Status, 200) << ok.Body;
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM Termine")[0][0], "1");
}

// Numbers in the request object are stored with the digits the app sent.
TEST(TerminCreate, NumbersAreStoredAsSent) {
  TTestServer server(CreateSeed);
  auto info = Info();
  // Placeholders, because a number put into the JSON object would be written out again in the
  // library's own form: 1e300 would become 1e+300.
  info["Betreff"] = "@B";
  info["Bemerkung"] = "@M";
  info["Ort"] = "@O";
  std::string text = info.dump();
  // The marks include the quotes, so the replacement leaves a bare number and not a text.
  // 18446744073709551615 is the largest unsigned 64-bit value and does not fit a signed one.
  for (const auto& [mark, number] :
       {std::pair{"\"@B\"", "12.5"}, std::pair{"\"@M\"", "18446744073709551615"},
        std::pair{"\"@O\"", "1e300"}})
    text.replace(text.find(mark), std::string(mark).size(), number);
  const auto r = Create(server, text);
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(server.Home().Rows("SELECT Betreff, Bemerkung, Ort FROM Termine"),
            (std::vector<std::vector<std::string>>{{"12.5", "18446744073709551615", "1e300"}}));
}

// Each row breaks a valid request in one place and expects the complete error text, including the
// name of the exception class.
TEST(TerminCreate, BadInputFailsWithTheErrorReplyAndWritesNothing) {
  TTestServer server(CreateSeed);
  // Starts from a fresh Info each time, so the cases do not influence each other.
  auto with = [](const char* key, nlohmann::json value) {
    auto info = Info();
    info[key] = std::move(value);
    return info.dump();
  };
  auto without = [](const char* key) {
    auto info = Info();
    info.erase(key);
    return info.dump();
  };
  struct Case {
    std::string info, body;
  };
  // "[1, 2]" is valid JSON but no object. The 31st of February is refused and not carried over
  // into March. DatBis must not be empty, although GeaendertAm in Info is. The number 1.0 is
  // judged by its digits as sent and is therefore no integer.
  const std::vector<Case> cases = {
      {"kein JSON", "Internal server error: [Exception] Ungültiges JSON-Objekt"},
      {"[1, 2]", "Internal server error: [Exception] Ungültiges JSON-Objekt"},
      {"", "Internal server error: [Exception] Ungültiges JSON-Objekt"},
      {without("Ort"), "Internal server error: [Exception] Der Wert \"Ort\" fehlt im JSON-Objekt."},
      {without("TerminArtID"),
       "Internal server error: [Exception] Der Wert \"TerminArtID\" fehlt im JSON-Objekt."},
      {with("TerminArtID", "eins"),
       "Internal server error: [EConvertError] 'eins' ist kein gültiger Integerwert"},
      {with("DatVon", "31.02.2024 10:00"),
       "Internal server error: [EConvertError] '31.02.2024 10:00' ist kein gültiges Datum und "
       "Zeit"},
      {with("DatBis", ""),
       "Internal server error: [EConvertError] '' ist kein gültiges Datum und Zeit"},
      {with("ErfasstAm", "gestern"),
       "Internal server error: [EConvertError] 'gestern' ist kein gültiges Datum und Zeit"},
      {with("Farbe", "rot"),
       "Internal server error: [EConvertError] 'rot' ist kein gültiger Integerwert"},
      {with("TerminArtID", 1.0),
       "Internal server error: [EConvertError] '1.0' ist kein gültiger Integerwert"},
      {with("Betreff", nlohmann::json::array()),
       "Internal server error: [Exception] Der Wert \"Betreff\" ist kein Text."},
  };
  for (const auto& c : cases) {
    const auto r = Create(server, c.info);
    EXPECT_EQ(r.Status, 500) << c.info;
    EXPECT_EQ(r.Body, c.body) << c.info;
  }
  // Counted once after the loop: none of the cases may have left a row.
  EXPECT_EQ(server.Home().Rows("SELECT COUNT(*) FROM Termine")[0][0], "0");
  // The request itself is valid; it is refused because AdminAuth is missing.
  EXPECT_EQ(server.PostForm("/rest/default/Termin", {{"TerminInfo", Info().dump()}}).Status, 403);
}

}  // namespace
}  // namespace Qvz::Testing
