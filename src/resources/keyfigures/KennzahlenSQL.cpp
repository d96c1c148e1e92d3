#include "resources/keyfigures/KennzahlenSQL.h"

namespace Qvz::Models::KennzahlenDaten {

// Counts the columns listed under the name, so a table and a view are found alike. It replaces the
// statement of AQuery, which therefore must not have an open result the caller still needs.
bool ObjektVorhanden(Data::TQvzADOQuery& AQuery, const std::string& AName) {
  AQuery.SetSQL(
      "Select Count(*) As Anzahl From INFORMATION_SCHEMA.COLUMNS Where TABLE_NAME = :TableName ");
  AQuery.ParamByName("TableName").SetString(AName);
  AQuery.Open();
  const bool vorhanden = AQuery.FieldByName("Anzahl").AsInteger() > 0;
  AQuery.Close();
  return vorhanden;
}

// SQLite cannot name a date part as DATEADD's first argument does.
std::string TKennzahlenSQL::VorjahrOderJahr() const {
  if (FSQLite) return "(Jahr = YEAR(GETDATE()) - 1 or Jahr = YEAR(GETDATE()))";
  return "(Jahr = YEAR(DATEADD(year, -1, GETDATE())) or Jahr = YEAR(GETDATE()))";
}

// SQLite casts to a decimal without rounding it.
std::string TKennzahlenSQL::EineStelle(const std::string& AAusdruck) const {
  return FSQLite ? "ROUND(" + AAusdruck + ", 1)" : "Cast(" + AAusdruck + " as decimal(10,1))";
}

// Per cent first, so that an integer result is not cut to 0 by the division; a month
// without rows or without beds has no quota.
std::string TKennzahlenSQL::Belegung() const {
  return "Select *, " +
         EineStelle(
             "100.0 * Ergebnis / NULLIF((Select Count(ID) From cpKennzahlenDaten KD where "
             "KennzahlenID = 1 and MandantID = :MandantID1 and (Year(KD.Datum) = :Datum1) and "
             "(Month(KD.Datum) = Monat)) * :Bettenzahl, 0)") +
         " as Quote From cpKennzahlenDatenView where KennzahlenID = 1 and MandantID = "
         ":MandantID2 and (Jahr = :Datum2) order by Monat";
}

std::string TKennzahlenSQL::Entlassungen() const {
  // ISNULL is an operator to SQLite, not a function it lets a program define.
  return std::string("Select *, ") + (FSQLite ? "IFNULL(" : "ISNULL(") +
         EineStelle(
             "100.0 * Ergebnis / (Select NULLIF((SELECT Count(ID) AS EntlassungenGesamt FROM "
             "msppp WHERE datei = 'ehe' AND (Month(ENTLASSUNG) = Monat) AND MNr = :MandantID1 AND "
             "(Year(ENTLASSUNG) = Jahr)),0 ) as Gesamt)") +
         ",0) as Quote From cpKennzahlenDatenView where KennzahlenID = 3 and MandantID = "
         ":MandantID2 and " +
         VorjahrOderJahr() + " order by Jahr,Monat";
}

std::string TKennzahlenSQL::Ergebnis(int ATyp) const {
  // Type 5 lists the two years' rows of one month next to each other.
  return "Select *, " + EineStelle("Ergebnis *1.0") +
         " as Quote From cpKennzahlenDatenView where KennzahlenID = " + std::to_string(ATyp) +
         " and MandantID = :MandantID and " + VorjahrOderJahr() +
         (ATyp == 5 ? " order by Monat, Jahr" : " order by Jahr,Monat");
}

}  // namespace Qvz::Models::KennzahlenDaten
