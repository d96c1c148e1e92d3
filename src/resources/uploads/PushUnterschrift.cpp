#include "resources/uploads/PushUnterschrift.h"

#include "base/Regional.h"
#include "data/RequestObject.h"
#include "data/Transaktion.h"
#include "rest/Resource.h"

namespace Qvz::Models::PushUnterschrift {

std::string TPushUnterschrift::Post(std::vector<Rest::TFormParam> AParams) {
  ErstelleADOKomponenten();
  int id = 0;
  int erstelltVon = 0;
  TDateTime erstelltAm(0.0);
  LiesJsonTeile(AParams, [&](const TJson& AJson) {
    id = StrToInt(Data::GetJsonText(AJson, "DatenID"));
    erstelltVon = StrToInt(Data::GetJsonText(AJson, "ErstelltVon"));
    erstelltAm = StrToDateTime(Data::GetJsonText(AJson, "ErstelltAm"));
  });
  // Signer and picture together or not at all.
  Data::TTransaktion transaktion(*FQuery->Connection());
  for (auto* bild : BildTeile(AParams)) {
    FQuery->SetSQL(
        "Update AppUnterschriften Set ErstelltVon = :ErstelltVon, ErstelltAm = :ErstelltAm "
        "Where ID = :ID ");
    FQuery->ParamByName("ErstelltVon").SetInteger(erstelltVon);
    FQuery->ParamByName("ErstelltAm").SetDateTime(erstelltAm);
    FQuery->ParamByName("ID").SetInteger(id);
    FQuery->ExecSQL();
    SpeichereBild("AppUnterschriften", id, std::move(bild->Bytes));
  }
  transaktion.Commit();
  return "";
}

void TPushUnterschrift::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TPushUnterschrift>("Qvz.Models.PushUnterschrift", "TPushUnterschrift",
                               "PushUnterschrift")
          .Post("", Roles("admin"), "application/json", &TPushUnterschrift::Post, FormParams()));
}

}  // namespace Qvz::Models::PushUnterschrift
