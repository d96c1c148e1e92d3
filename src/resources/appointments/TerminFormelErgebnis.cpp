// The formula result of an appointment: the type's formula over the appointment's figures.
#include <cmath>
#include <exception>
#include <string>

#include "base/Exceptions.h"
#include "base/ProtokollWriter.h"
#include "resources/appointments/Termin.h"
#include "resources/appointments/TerminKennzahlen.h"

namespace Qvz::Models::Termin {
namespace {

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
    TerminKennzahlen::OeffneKennzahlen(*query, ATerminID);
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
