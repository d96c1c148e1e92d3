// The formula result of an appointment: the type's formula over the appointment's figures.
#include <cmath>
#include <exception>
#include <string>

#include "base/Exceptions.h"
#include "base/ProtokollWriter.h"
#include "resources/appointments/Termin.h"

namespace Qvz::Models::Termin {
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

// The figures besides the participant counts, in the order of the statement.
constexpr const char* WeitereKennzahlen[] = {"TerminDauer", "Menge", "Mitarbeiter1", "Mitarbeiter2",
                                             "KTLZeit"};

std::string Anzahl(const std::string& ABedingung) {
  return "(Select COUNT(TT.ID) from TerminTeilnehmer tt where t.ID = tt.TerminID and " +
         ABedingung + ")";
}

// SQL Server subtracts date-times as days; SQLite holds them as text and needs julianday.
// Both cut the scaled minutes towards zero.
std::string Dauer(const Data::TDialect& ADialect) {
  const std::string tage = ADialect.IsSQLite() ? "(julianday(T.DatBis) - julianday(T.Datvon))"
                                               : "cast(T.DatBis - T.Datvon as decimal(22,18))";
  return "case when TA.AbwArt in (1, 7, 8) then null else cast(" + tage +
         " * 24.0000001 * 60 as Int) end as TerminDauer";
}

std::string KTLZeit(const Data::TDialect& ADialect) {
  std::string fall;
  for (const auto& z : KTLZeitCodes)
    fall += fall.empty() ? std::string("case when K.ZeitCode = '") + z.Code + "' then " +
                               std::to_string(z.Minuten)
                         : std::string(" when K.Zeitcode = '") + z.Code + "' then " +
                               std::to_string(z.Minuten);
  return "(" +
         ADialect.Top(1,
                      fall + " else 0 end from M0KTLsAnTerminarten K where K.TerminartID = TA.ID") +
         ") as KTLZeit";
}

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

// A division by zero is a value of the figures, not a fault of the formula: like an infinite
// result it counts as 0.
double Ergebnis(Data::TQvzADOQuery& AKennzahlen, const std::string& AFormel) {
  double ergebnis = 0;
  try {
    ergebnis = AKennzahlen.EvalNumeric(AFormel);
  } catch (const Exception& e) {
    if (e.ClassName() == "EZeroDivide" || e.ClassName() == "EInvalidOp") return 0;
    throw;
  }
  return std::isfinite(ergebnis) ? ergebnis : 0;
}

}  // namespace

void TTermin::SetzeFormelErgebnis(int ATerminID) {
  auto query = ErstelleQuery();
  query->SetSQL(
      "SELECT TA.Formel FROM Termine T INNER JOIN m0terminarten TA ON TA.ID = T.TerminArtID "
      "WHERE T.ID = :ID");
  query->ParamByName("ID").SetInteger(ATerminID);
  query->Open();
  const std::string formel = query->FieldByName("Formel").AsString();
  query->Close();
  if (formel.empty()) return;

  double ergebnis = 0;
  try {
    query->SetSQL(KennzahlenStatement(query->Connection()->Dialect()));
    // Every figure is a whole number on both databases; SQLite reports no kind for them.
    for (const auto& z : Zaehlungen) query->DeclareFieldType(z.Spalte, Data::TFieldType::ftInteger);
    for (const char* spalte : WeitereKennzahlen)
      query->DeclareFieldType(spalte, Data::TFieldType::ftInteger);
    query->ParamByName("TerminID").SetInteger(ATerminID);
    query->Open();
    ergebnis = Ergebnis(*query, formel);
  } catch (const std::exception& e) {
    // The earlier result stays; the type's formula needs mending, not the appointment.
    Protokoll("Formel des Termins " + std::to_string(ATerminID) + " nicht berechnet: " + e.what());
    return;
  }
  query->Close();

  query->SetSQL("UPDATE Termine SET FormelErgebnis = :FormelErgebnis WHERE ID = :ID");
  query->ParamByName("FormelErgebnis").SetFloat(ergebnis);
  query->ParamByName("ID").SetInteger(ATerminID);
  query->ExecSQL();
}

}  // namespace Qvz::Models::Termin
