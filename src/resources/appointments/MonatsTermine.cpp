/*
 * Answers a GET with the days of a period on which a user takes part in appointments as staff. The
 * query returns a row for each matching appointment; the loop reduces these to one JSON object per
 * day.
 */
#include "resources/appointments/MonatsTermine.h"

#include <set>

#include "base/Regional.h"
#include "resources/appointments/DBTerminTeilnehmer.h"
#include "rest/Resource.h"

namespace Qvz::Models::MonatsTermine {

std::string TMonatsTermine::Get(int AUserID, TDateTime AZeitraumVon, TDateTime AZeitraumBis) {
  ErstelleADOKomponenten();
  // Staff rows only, as in the appointment list.
  FQuery->SetSQL(
      "SELECT T.ID, T.DatVon FROM Termine T INNER JOIN m0Terminarten TA ON TA.ID = "
      "T.TerminArtID INNER JOIN TerminTeilnehmer TT ON TT.TerminID = T.id WHERE T.DatVon >= "
      ":ZeitraumVon and T.DatVon <= :ZeitraumBis and TT.TeilnehmerID = :UserID and "
      "TT.TeilnehmerArt = :TeilnehmerArt and TA.AbwArt = 2 ");
  FQuery->ParamByName("UserID").SetInteger(AUserID);
  FQuery->ParamByName("TeilnehmerArt").SetInteger(static_cast<int>(TKalenderType::ktBenutzer));
  FQuery->ParamByName("ZeitraumVon").SetDateTime(AZeitraumVon);
  // Both limits are inclusive and compared with their time: an end of 31 May 00:00 leaves out an
  // appointment on 31 May at 09:00.
  FQuery->ParamByName("ZeitraumBis").SetDateTime(AZeitraumBis);
  FQuery->Open();
  TJson result = TJson::array();
  std::set<std::string> tage;
  for (; !FQuery->Eof(); FQuery->Next()) {
    const auto& datVon = FQuery->FieldByName("DatVon");
    // DateOf drops the time before the comparison, so appointments at 09:00 and 14:00 on one day
    // give the same key. For the second one insert reports false and the row is skipped.
    if (!tage.insert(DateToStr(DateOf(datVon.AsDateTime()))).second) continue;
    TJson tag = TJson::object();
    // The text comes from the uncut field of the first row met for that day.
    tag["DatVon"] = datVon.AsString();
    result.push_back(std::move(tag));
  }
  FQuery->Close();
  return Json::ToText(result);
}

void TMonatsTermine::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TMonatsTermine>("Qvz.Models.MonatsTermine", "TMonatsTermine", "Monatstermine")
          .Get("/{AUserID}/{AZeitraumVon}/{AZeitraumBis}", Roles("admin"), "application/json",
               &TMonatsTermine::Get, PathParam<int>("AUserID"),
               PathParam<TDateTime>("AZeitraumVon"), PathParam<TDateTime>("AZeitraumBis")));
}

}  // namespace Qvz::Models::MonatsTermine
