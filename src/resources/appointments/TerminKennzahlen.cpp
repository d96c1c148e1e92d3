// The figures of one appointment that the formulas of appointment types read.
#include "resources/appointments/TerminKennzahlen.h"

namespace Qvz::Models::TerminKennzahlen {
namespace {

struct TZaehlung {
  const char* Spalte;
  int TeilnehmerArt;
  int StatusID;
};

// Participants by kind (client, staff, facility) and status (attended, cancelled, absent).
constexpr TZaehlung Zaehlungen[] = {
    {"TeilgenommeneAufenthalte", 1, 1},
    {"AbgesagteAufenthalte", 1, 2},
    {"NichtErschieneneAufenthalte", 1, 3},
    {"TeilgenommeneBenutzer", 2, 1},
    {"AbgesagteBenutzer", 2, 2},
    {"NichtErschieneneBenutzer", 2, 3},
    {"TeilgenommeneEinrichtungen", 3, 1},
    {"AbgesagteEinrichtungen", 3, 2},
    {"NichtErschieneneEinrichtungen", 3, 3},
};

struct TZeitCode {
  const char* Code;
  int Minuten;
};

constexpr TZeitCode KTLZeitCodes[] = {
    {"A", 5},   {"B", 10},  {"C", 15},  {"D", 20},  {"E", 25},  {"F", 30},  {"G", 35},
    {"H", 40},  {"I", 45},  {"K", 50},  {"L", 60},  {"M", 75},  {"N", 90},  {"P", 100},
    {"Q", 120}, {"R", 150}, {"S", 180}, {"T", 240}, {"U", 300}, {"W", 360},
};

// The figures besides the participant counts that are whole numbers by nature; the quantity
// keeps the kind of its column.
constexpr const char* GanzzahligeKennzahlen[] = {"TerminDauer", "Mitarbeiter1", "Mitarbeiter2",
                                                 "KTLZeit"};

std::string Anzahl(const std::string& ABedingung) {
  return "(Select COUNT(TT.ID) from TerminTeilnehmer tt where t.ID = tt.TerminID and " +
         ABedingung + ")";
}

// SQL Server subtracts date-times as days. SQLite holds them as text; the difference of two
// julian day numbers is some microseconds off, which the factor above 24 does not cover, so
// SQLite counts whole milliseconds and divides by a minute. Both cut towards zero.
std::string Dauer(const Data::TDialect& ADialect) {
  const std::string minuten =
      ADialect.IsSQLite()
          ? "cast(round((julianday(T.DatBis) - julianday(T.Datvon)) * 86400000) as Int) / 60000"
          : "cast(cast(T.DatBis - T.Datvon as decimal(22,18)) * 24.0000001 * 60 as Int)";
  return "case when TA.AbwArt in (1, 7, 8) then null else " + minuten + " end as TerminDauer";
}

// SQL Server's "=" ignores trailing blanks ('B ' finds 'B'); SQLite's does not.
std::string KTLZeit(const Data::TDialect& ADialect) {
  const bool sqlite = ADialect.IsSQLite();
  std::string fall;
  for (const auto& z : KTLZeitCodes) {
    const std::string spalte = sqlite         ? "rtrim(K.ZeitCode) COLLATE NOCASE"
                               : fall.empty() ? "K.ZeitCode"
                                              : "K.Zeitcode";
    fall += std::string(fall.empty() ? "case when " : " when ") + spalte + " = '" + z.Code +
            "' then " + std::to_string(z.Minuten);
  }
  return "(" +
         ADialect.Top(1,
                      fall + " else 0 end from M0KTLsAnTerminarten K where K.TerminartID = TA.ID") +
         ") as KTLZeit";
}

}  // namespace

std::string KennzahlenStatement(const Data::TDialect& ADialect) {
  std::string sql = "Select ";
  for (const auto& z : Zaehlungen)
    sql += Anzahl("tt.TeilnehmerArt = " + std::to_string(z.TeilnehmerArt) +
                  " and tt.TeilnehmerStatusID = " + std::to_string(z.StatusID)) +
           " as " + z.Spalte + ", ";
  sql += Dauer(ADialect) + ", MengenerfassungMenge as Menge, ";
  for (int n : {1, 2})
    sql += "case when " + Anzahl("tt.TeilnehmerArt = 2") + " < " + std::to_string(n) +
           " then 0 else 1 end as Mitarbeiter" + std::to_string(n) + ", ";
  sql += KTLZeit(ADialect);
  return sql +
         " from Termine t inner join m0terminarten TA on t.TerminArtID = TA.ID where t.ID = "
         ":TerminID ";
}

void OeffneKennzahlen(Data::TQvzADOQuery& AQuery, int ATerminID) {
  AQuery.SetSQL(KennzahlenStatement(AQuery.Connection()->Dialect()));
  // Counts and minutes are whole numbers on both databases; SQLite reports no kind for them.
  for (const auto& z : Zaehlungen) AQuery.DeclareFieldType(z.Spalte, Data::TFieldType::ftInteger);
  for (const char* spalte : GanzzahligeKennzahlen)
    AQuery.DeclareFieldType(spalte, Data::TFieldType::ftInteger);
  AQuery.ParamByName("TerminID").SetInteger(ATerminID);
  AQuery.Open();
}

}  // namespace Qvz::Models::TerminKennzahlen
