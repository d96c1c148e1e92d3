/*
 * Builds the JSON of one client from FID and FName, which the caller must set before GetAsJason(),
 * and adds the user's rights as numbered keys. One object can serve several clients in turn,
 * because each call starts a new result.
 */
#include "resources/accounts/Mandant.h"

#include "questionnaire/resources/AufbauKataloge.h"
#include "resources/accounts/KatalogRechte.h"

namespace Qvz::Models::Mandant {

TJson TMandant::GetAsJason(int ABenutzerID, int AModus) {
  TJson result = TJson::object();
  result["ID"] = std::to_string(FID);
  result["Name"] = FName;
  const KatalogRechte::TRecht recht(FQuery->Connection());
  if (AModus != 2) {
    // A right counts when it belongs to a role of the user at this client or to a role below that
    // one (UnterRolleID). The filter on RechteID also drops users without such a right, so no
    // RechtN key appears for them.
    FQuery->SetSQL(
        "Select distinct B.ID, BHRo.ID, RoHRo.ID, RoHRe.RechteID from rvBenutzer B "
        "left join rvBenutzerHabenRollen BHRo on B.ID = BHRo.BenutzerID and BHRo.MandantID = :MNR "
        "left join rvRollenHabenRollenInfo RoHRo on BHRo.RollenID = RoHRo.RolleID "
        "left join rvRollenHabenRechte RoHRe on BHRo.RollenID = RoHRe.RollenID or "
        "RoHRo.UnterRolleID = RoHRe.RollenID "
        "where B.ID = :BenutzerID and RoHRe.RechteID in "
        "(391,392,852,855,1006,1008,1009,1010,1011,1054,1055,1066,1092,1093,567,1076,1077,1152) ");
    FQuery->ParamByName("MNR").SetInteger(FID);
    FQuery->ParamByName("BenutzerID").SetInteger(ABenutzerID);
    FQuery->Open();
    int j = 1;
    for (; !FQuery->Eof(); FQuery->Next(), ++j)
      result["Recht" + std::to_string(j)] =
          recht.GetAsJason(FQuery->FieldByName("RechteID").AsInteger());
    FQuery->Close();
  } else {
    result["Recht1"] = recht.GetAsJason(1066);
  }
  return result;
}

std::string TMandant::GibMandantenIDVonMandantSQLID(int ASQLID) {
  return AufbauKataloge::TFragenKataloge::GibMandantenIDVonMandantSQLID(ASQLID);
}

}  // namespace Qvz::Models::Mandant
