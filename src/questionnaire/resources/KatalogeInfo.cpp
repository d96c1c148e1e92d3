/*
 * Reads the completion dates of a patient straight from the database, without a questionnaire
 * engine. Get answers an array with one object per row found, so a patient without a row gives an
 * empty array and not an error.
 */
#include "questionnaire/resources/KatalogeInfo.h"

namespace Qvz::Models::KatalogeInfo {

std::string TKatalogeInfo::Get(int APatientID) {
  ErstelleADOKomponenten();
  FQuery->SetSQL(
      "Select BadoVollstaendigAm, FreieVollstaendigAm, MedizindokuVollstaendigAm From "
      "PatientenInfo Where PatientID = :PatientID ");
  FQuery->ParamByName("PatientID").SetInteger(APatientID);
  FQuery->Open();
  TJson result = TJson::array();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson o = TJson::object();
    // The column names serve as JSON keys too, so a name changed here must also change in the
    // Select above and in the app.
    for (const char* spalte :
         {"BadoVollstaendigAm", "FreieVollstaendigAm", "MedizindokuVollstaendigAm"})
      o[spalte] = FQuery->FieldByName(spalte).AsString();
    result.push_back(std::move(o));
  }
  FQuery->Close();
  return Json::ToText(result);
}

void TKatalogeInfo::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TKatalogeInfo>("Qvz.Models.KatalogeInfo", "TKatalogeInfo", "KatalogeInfo")
          .Get("/{APatientID}", Roles("admin"), "text/plain", &TKatalogeInfo::Get,
               PathParam<int>("APatientID")));
}

}  // namespace Qvz::Models::KatalogeInfo
