// The statements that only SQL Server runs, as they stand: SQLite cannot run them, so their
// text is what is proven here (scripts/test also parses them with a T-SQL grammar). The
// appointment figures' statement is pinned beside its values.
#include <gtest/gtest.h>

#include <map>

#include "support/SqlServerTexts.h"

namespace Qvz::Testing {
namespace {

// Last year and this year by the clock of the database server, so the statements that contain it
// need no parameter for the year.
const std::string VorjahrOderJahr =
    "(Jahr = YEAR(DATEADD(year, -1, GETDATE())) or Jahr = YEAR(GETDATE()))";

// The three figures of this shape differ in their number and sort order alone. The number is part
// of the text, not a parameter. The comparison is exact, so "Monat, Jahr" with its blank is not
// the same as "Monat,Jahr".
std::string Ergebnis(int typ, const std::string& order) {
  return "Select *, Cast(Ergebnis *1.0 as decimal(10,1)) as Quote From cpKennzahlenDatenView "
         "where KennzahlenID = " +
         std::to_string(typ) + " and MandantID = :MandantID and " + VorjahrOderJahr + " order by " +
         order;
}

TEST(SqlServerTexts, EveryTextAsItStands) {
  // NULLIF turns a divisor of 0 into NULL, which avoids a division error; Belegung then yields
  // NULL, while Entlassungen turns it into 0 with ISNULL. For Belegung, a result of 270 with 30
  // counted rows and 10 beds gives 100.0 * 270 / 300 = 90.0. SET NOCOUNT ON suppresses the row
  // count message of the INSERT or UPDATE, so that the SELECT delivers the first result.
  const std::map<std::string, std::string> expected = {
      {"KennzahlenDaten.Belegung",
       "Select *, Cast(100.0 * Ergebnis / NULLIF((Select Count(ID) From cpKennzahlenDaten KD "
       "where KennzahlenID = 1 and MandantID = :MandantID1 and (Year(KD.Datum) = :Datum1) and "
       "(Month(KD.Datum) = Monat)) * :Bettenzahl, 0) as decimal(10,1)) as Quote From "
       "cpKennzahlenDatenView where KennzahlenID = 1 and MandantID = :MandantID2 and (Jahr = "
       ":Datum2) order by Monat"},
      {"KennzahlenDaten.Entlassungen",
       "Select *, ISNULL(Cast(100.0 * Ergebnis / (Select NULLIF((SELECT Count(ID) AS "
       "EntlassungenGesamt FROM msppp WHERE datei = 'ehe' AND (Month(ENTLASSUNG) = Monat) AND "
       "MNr = :MandantID1 AND (Year(ENTLASSUNG) = Jahr)),0 ) as Gesamt) as decimal(10,1)),0) as "
       "Quote From cpKennzahlenDatenView where KennzahlenID = 3 and MandantID = :MandantID2 and " +
           VorjahrOderJahr + " order by Jahr,Monat"},
      {"KennzahlenDaten.Ergebnis2", Ergebnis(2, "Jahr,Monat")},
      {"KennzahlenDaten.Ergebnis4", Ergebnis(4, "Jahr,Monat")},
      {"KennzahlenDaten.Ergebnis5", Ergebnis(5, "Monat, Jahr")},
      {"TerminTeilnehmerDokuArten.Leeren",
       "Update teDokuArtenAnTerminTeilnehmern Set Bild = 0x, ErstelltVon = 0, ErstelltAm = 0, "
       "Bemerkung = '' WHERE ID = :ID"},
      {"Dialekt.LastIdentity", "SELECT SCOPE_IDENTITY() AS ID"},
      {"Dialekt.RowCount", "SELECT @@ROWCOUNT AS Anzahl"},
      {"Dialekt.InsertWithIdentity",
       "SET NOCOUNT ON; INSERT INTO Probe (Name) VALUES (:Name); SELECT SCOPE_IDENTITY() AS ID"},
      {"Dialekt.UpdateWithRowCount",
       "SET NOCOUNT ON; UPDATE Probe SET Name = :Name WHERE ID = :ID; SELECT @@ROWCOUNT AS "
       "Anzahl"},
      {"Dialekt.Top", "SELECT TOP 1 ID FROM Probe ORDER BY ID"},
  };
  // Comparing whole maps makes a new, missing or renamed statement fail just like a changed one. A
  // new statement therefore needs an entry above.
  std::map<std::string, std::string> texts;
  for (const auto& [name, sql] : SqlServerTexts()) texts[name] = sql;
  // Must be present, and is taken out because its text is checked elsewhere; left in, it would
  // fail the comparison as an extra entry.
  ASSERT_EQ(texts.erase("TerminKennzahlen"), 1u);
  EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace Qvz::Testing
