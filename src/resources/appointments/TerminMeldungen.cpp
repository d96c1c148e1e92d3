/*
 * Builds the texts and JSON replies of appointment writes. A refusal joins a sentence with a block
 * naming the appointment, whose values come from the caller or from a row read here. The reply
 * functions let the resource fill an object and wrap it in an array.
 */
#include "resources/appointments/TerminMeldungen.h"

namespace Qvz::Models::TerminMeldungen {

std::string TerminBlock(const std::string& AID, const std::string& ABetreff,
                        const std::string& AVon, const std::string& ABis) {
  return "ID: " + AID + LfCr + "Betreff: " + ABetreff + LfCr + "Von: " + AVon + LfCr +
         "Bis: " + ABis;
}

std::string Meldung(const char* ASatz, const std::string& ABlock) {
  return std::string(ASatz) + LfCr + LfCr + ABlock;
}

std::string MeldungMitServerZeile(const char* ASatz, const std::string& AIDText,
                                  Data::TQvzADOQuery& AZeile, const std::string& ASQL, int AID) {
  // AZeile gets new SQL and is closed at the end, so it must not hold a result the caller still
  // reads. AID only selects the row; the message shows AIDText.
  AZeile.SetSQL(ASQL);
  AZeile.ParamByName("ID").SetInteger(AID);
  AZeile.Open();
  const std::string meldung =
      Meldung(ASatz, TerminBlock(AIDText, AZeile.FieldByName("Betreff").AsString(),
                                 AZeile.FieldByName("DatVon").AsString(),
                                 AZeile.FieldByName("DatBis").AsString()));
  AZeile.Close();
  return meldung;
}

namespace {
std::string AlsArray(TJson AItem) {
  TJson result = TJson::array();
  result.push_back(std::move(AItem));
  return Json::ToText(result);
}
}  // namespace

std::string AntwortMitUmschlag(const TRestRessource& ARessource) {
  TJson item = TJson::object();
  ARessource.SetResponseObject(item);
  return AlsArray(std::move(item));
}

std::string AntwortMitNeuerID(const TRestRessource& ARessource, long long ANeueID) {
  TJson item = TJson::object();
  ARessource.SetResponseObject(item);
  // Set after the envelope pairs, in the same object.
  item["NeueIDVomServer"] = ANeueID;
  return AlsArray(std::move(item));
}

}  // namespace Qvz::Models::TerminMeldungen
