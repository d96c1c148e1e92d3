// Updating and deleting an appointment, with the rules for a missing row, a newer version on
// the server and a row the database refuses to write.
#include <exception>
#include <optional>

#include "base/Exceptions.h"
#include "base/ProtokollWriter.h"
#include "base/Regional.h"
#include "data/RequestObject.h"
#include "data/Transaktion.h"
#include "resources/appointments/Termin.h"
#include "resources/appointments/TerminMeldungen.h"
#include "resources/appointments/WerteAusText.h"

namespace Qvz::Models::Termin {

using Data::GetJsonText;
using Data::ParseRequestObject;
using namespace TerminMeldungen;

std::string TTermin::Put(const std::string& TerminInfo) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = ParseRequestObject(TerminInfo);
  BearbeiteTermin(info);
  return AntwortMitUmschlag(*this);
}

void TTermin::BearbeiteTermin(const TJson& ATerminInfo) {
  std::string block;
  GetTerminInformationen(ATerminInfo, block);
  const int id = StrToInt(GetJsonText(ATerminInfo, "ID"));

  // The row read and the write decided on it are one transaction that holds the write lock
  // throughout: two apps changing one appointment at once each see the other's change.
  std::optional<Data::TTransaktion> transaktion;
  try {
    transaktion.emplace(*FQuery->Connection(), Data::TTransaktion::TModus::Schreiben);
  } catch (const std::exception&) {
    FGesperrtDurchServer = true;
    FFehlermeldungServer = Meldung(Gesperrt, block);
    return;
  }
  TDBTermin dbTermin(FQuery->Connection());
  dbTermin.LoadFromID(id, true);
  if (dbTermin.ID() < 1) {
    FFehlermeldungServer = Meldung(NichtGefunden, block);
    return;
  }

  // Every value is read and converted before anything is written.
  const TDateTime geaendertAm = StrToDateTime(GetJsonText(ATerminInfo, "GeaendertAm"));
  const std::string bemerkung = GetJsonText(ATerminInfo, "Bemerkung");
  const TDateTime datVon = StrToDateTime(GetJsonText(ATerminInfo, "DatVon"));
  const TDateTime datBis = StrToDateTime(GetJsonText(ATerminInfo, "DatBis"));

  const bool serverNeuer = geaendertAm < dbTermin.GeaendertAm;
  if (serverNeuer) {
    // The server's version wins; the app's notes are kept below the server's.
    FQuery->SetSQL("UPDATE Termine SET Bemerkung = :Bemerkung WHERE ID = :ID");
    FQuery->ParamByName("ID").SetInteger(id);
    FQuery->ParamByName("Bemerkung")
        .SetString(GetKombinierteDokumentation(bemerkung, dbTermin, geaendertAm));
  } else {
    const std::string betreff = GetJsonText(ATerminInfo, "Betreff");
    const std::string ort = GetJsonText(ATerminInfo, "Ort");
    const int geaendertVon = IntegerAusText(GetJsonText(ATerminInfo, "GeaendertVon"));
    FQuery->SetSQL(
        "UPDATE Termine SET Bemerkung = :Bemerkung, datvon = :DatVon, datbis = :DatBis, Betreff "
        "= :Betreff, Ort = :Ort, GeaendertAm = :GeaendertAm, GeaendertVon = :GeaendertVon WHERE "
        "ID = :ID");
    FQuery->ParamByName("ID").SetInteger(id);
    FQuery->ParamByName("Bemerkung").SetString(bemerkung);
    FQuery->ParamByName("DatVon").SetDateTime(datVon);
    FQuery->ParamByName("DatBis").SetDateTime(datBis);
    FQuery->ParamByName("Betreff").SetString(betreff);
    FQuery->ParamByName("Ort").SetString(ort);
    FQuery->ParamByName("GeaendertAm").SetDateTime(geaendertAm);
    FQuery->ParamByName("GeaendertVon").SetInteger(geaendertVon);
  }
  // Any error of the write counts as the row being locked on the server.
  try {
    FQuery->ExecSQL();
    // In the same transaction, so that the result stored last is that of the last update.
    if (!serverNeuer) SpeichereFormelErgebnis(id);
    transaktion->Commit();
  } catch (const std::exception&) {
    FGesperrtDurchServer = true;
    FFehlermeldungServer = Meldung(Gesperrt, block);
    return;
  }
  if (serverNeuer) FFehlermeldungServer = Meldung(Aktueller, block);
}

// The appointment is stored: a failing formula must not make the app send it again.
void TTermin::SpeichereFormelErgebnis(int ATerminID) {
  try {
    SetzeFormelErgebnis(ATerminID);
  } catch (const std::exception& e) {
    Protokoll("Formelergebnis des Termins " + std::to_string(ATerminID) +
              " nicht gespeichert: " + e.what());
  }
}

std::string TTermin::Delete(int ATerminID) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  LoescheTermin(ATerminID);
  return AntwortMitUmschlag(*this);
}

void TTermin::LoescheTermin(int ATerminID) {
  FQuery->SetSQL("Delete From Termine WHERE ID = :TerminID");
  FQuery->ParamByName("TerminID").SetInteger(ATerminID);
  try {
    FQuery->ExecSQL();
  } catch (const std::exception&) {
    FGesperrtDurchServer = true;
    FFehlermeldungServer = MeldungMitServerZeile(
        LoeschenGesperrt, IntToStr(ATerminID), *ErstelleQuery(),
        "Select Betreff, DatVon, DatBis From Termine Where ID = :ID ", ATerminID);
  }
}

}  // namespace Qvz::Models::Termin
