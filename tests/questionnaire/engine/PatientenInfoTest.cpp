// The patient info record: loading by patient, completion dates stored as null, the insert
// of a patient without a row and its refusals.
#include <gtest/gtest.h>

#include "questionnaire/engine/PatientenInfo.h"
#include "support/ConnectorTest.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using Models::TPatientenInfo;

// The seed holds one record, ID 3 for patient 7. ID and patient number differ so that a mix-up of
// the two loads would show, and patient 8 is free for the insert.
const char* const kSeed =
    "INSERT INTO rvBenutzer (ID, AnzeigeName, AnmeldeName) VALUES (4, 'Dr. Beispiel', 'bsp');"
    "INSERT INTO PatientenInfo (ID, PatientID, BadoStatus, BadoVollstaendigAm, "
    "WirdKontaktZahlManuellErfasst, WirdKontaktZahlVideoManuellErfasst, KDSGeaendertAm, "
    "KDSGeaendertVonID, ImportiertVon) VALUES (3, 7, 'Vollständig', '2026-11-20 00:00:00', 1, 1, "
    "'2026-11-21 08:30:00', 4, 'Import');";

// Runs each test once per connector. Every test has its own database in FHome, and Info makes a
// fresh record object, so a second one shows what was really stored.
class PatientenInfoTest : public TConnectorTest {
 protected:
  PatientenInfoTest() : FHome(kSeed) {}
  std::unique_ptr<TPatientenInfo> Info() {
    return Models::TDBObject::Create<TPatientenInfo>(FHome.Connect(GetParam()));
  }
  TTestHome FHome;
};

TEST_P(PatientenInfoTest, LoadsByPatientOrByIDAndAPatientWithoutRowStaysEmpty) {
  auto i = Info();
  i->LoadFromPatientID(7);
  EXPECT_EQ(i->ID(), 3);
  EXPECT_EQ(i->BadoStatus(), "Vollständig");
  EXPECT_FALSE(i->GetIsEmpty());
  EXPECT_EQ(i->BadoVollstaendigAm(), EncodeDate(2026, 11, 20));
  EXPECT_TRUE(i->WirdKontaktZahlManuellErfasst());
  EXPECT_TRUE(i->WirdKontaktZahlVideoManuellErfasst());
  EXPECT_FALSE(i->WirdKontaktZahlTelefonischManuellErfasst());
  EXPECT_EQ(i->KDSGeaendertVonID(), 4);
  EXPECT_EQ(i->GetAnzeigeName(i->KDSGeaendertVonID()), "Dr. Beispiel");
  EXPECT_EQ(i->ImportiertVon(), "Import");
  // The seed gives no value for this date; a null date reads as 0.
  EXPECT_EQ(i->FreieVollstaendigAm().Value, 0);
  // The same object is loaded again: ID and flags of patient 7 have to disappear, while the number
  // asked for, 8, is kept for a later insert.
  i->LoadFromPatientID(8);
  EXPECT_EQ(i->ID(), 0);
  EXPECT_EQ(i->PatientID(), 8);
  EXPECT_FALSE(i->WirdKontaktZahlManuellErfasst());
  EXPECT_TRUE(i->GetIsEmpty());
  i->LoadFromID(3);
  EXPECT_EQ(i->PatientID(), 7);
  // An unknown user gives an empty name, not an exception.
  EXPECT_EQ(i->GetAnzeigeName(0), "");
  EXPECT_EQ(i->GetAnzeigeName(99), "");
}

TEST_P(PatientenInfoTest, EditingAPatientWithoutRowInsertsItWithNullCompletionDates) {
  auto i = Info();
  i->LoadFromPatientID(8);
  // No row was found, so Edit prepares an insert and Post creates the row with a new ID.
  i->Edit();
  EXPECT_EQ(i->PatientID(), 8);
  i->SetBadoVollstaendigAm(TDateTime(0));
  i->SetWirdKontaktZahlManuellErfasst(true);
  i->SetKDSGeaendertVonID(4);
  i->Post();
  EXPECT_GT(i->ID(), 3);
  // The query reads the table past the object; typeof shows that the flag is stored as a number
  // and not as text.
  const auto rows = FHome.Rows(
      "SELECT BadoStatus, BadoVollstaendigAm, FreieVollstaendigAm, "
      "typeof(WirdKontaktZahlManuellErfasst), "
      "KDSGeaendertVonID FROM PatientenInfo WHERE PatientID = 8");
  ASSERT_EQ(rows.size(), 1u);
  // The status was not set by the test. It follows the completion date: without one it is
  // "Unvollständig", and after the date is set below it becomes "Vollständig".
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"Unvollständig", "<null>", "<null>", "integer", "4"}));
  auto wieder = Info();
  wieder->LoadFromPatientID(8);
  EXPECT_EQ(wieder->BadoVollstaendigAm().Value, 0);
  EXPECT_TRUE(wieder->WirdKontaktZahlManuellErfasst());
  // Editing the loaded row changes it in place.
  wieder->Edit();
  wieder->SetBadoVollstaendigAm(EncodeDate(2026, 12, 1));
  wieder->Post();
  EXPECT_EQ(FHome.Rows("SELECT BadoStatus FROM PatientenInfo WHERE PatientID = 8")[0][0],
            "Vollständig");
}

TEST_P(PatientenInfoTest, MissingPatientOrSecondRowIsRefused) {
  struct Case {
    int PatientID;
    const char* Meldung;
  };
  // Patient 0 counts as not given; patient 7 already owns record 3, and a patient may have one
  // record.
  const Case cases[] = {{0, "Die PatientID wurde nicht übergeben. Speichern nicht möglich."},
                        {7, "Zu dieser PatientenID wurde bereits ein Datensatz angelegt."}};
  for (const auto& c : cases) {
    auto i = Info();
    i->Insert();
    i->SetPatientID(c.PatientID);
    try {
      i->Post();
      // Without this line a Post that goes through would end the case unnoticed.
      ADD_FAILURE() << "posted patient " << c.PatientID;
    } catch (const EQvzError& e) {
      EXPECT_STREQ(e.what(), c.Meldung);
    }
  }
  // Neither refused record reached the table; the seeded one is still alone.
  EXPECT_EQ(FHome.Rows("SELECT COUNT(*) FROM PatientenInfo")[0][0], "1");
}

ZARNIP_INSTANTIATE_ON_CONNECTORS(PatientenInfoTest);

}  // namespace
}  // namespace Qvz::Testing
