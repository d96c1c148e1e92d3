#include "resources/uploads/BildUpload.h"

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "base/Text.h"
#include "data/RequestObject.h"
#include "data/Transaktion.h"

namespace Qvz::Models::BildUpload {

namespace {
const char* const kJsonIstDatei = "Der Teil \"json\" ist eine Datei, kein Text.";
}

void TBildUpload::LiesJsonTeile(const std::vector<TFormParam>& AParams,
                                const std::function<void(const TJson&)>& ALies) const {
  // Without a text field no part is bound; a "json" file part would go unnoticed.
  if (AParams.empty() && Context && Context->Request)
    for (const auto& f : Context->Request->Files)
      if (SameText(f.FieldName, "json")) throw Exception(kJsonIstDatei);
  for (const auto& p : AParams) {
    if (!SameText(p.FieldName, "json")) continue;
    if (p.IsFile) throw Exception(kJsonIstDatei);
    ALies(Data::ParseRequestObject(p.Value));
  }
}

std::vector<TFormParam*> TBildUpload::BildTeile(std::vector<TFormParam>& AParams) {
  std::vector<TFormParam*> out;
  for (auto& p : AParams)
    if (p.IsFile && SameText(p.FieldName, "image")) out.push_back(&p);
  return out;
}

void TBildUpload::SpeichereBilderNachID(std::vector<TFormParam>& AParams, const char* ATabelle) {
  int id = 0;
  LiesJsonTeile(AParams,
                [&](const TJson& AJson) { id = StrToInt(Data::GetJsonText(AJson, "ID")); });
  Data::TTransaktion transaktion(*FQuery->Connection());
  for (auto* bild : BildTeile(AParams)) SpeichereBild(ATabelle, id, std::move(bild->Bytes));
  transaktion.Commit();
}

void TBildUpload::SpeichereBild(const char* ATabelle, int AID, std::string ABytes) {
  // One update replaces the whole content, as editing the selected row would, without
  // reading the old picture first. The table name is one of the resources' own.
  FQuery->SetSQL(std::string("UPDATE ") + ATabelle + " SET Bild = :Bild WHERE ID = :ID ");
  FQuery->ParamByName("Bild").SetBlob(std::move(ABytes));
  FQuery->ParamByName("ID").SetInteger(AID);
  FQuery->ExecSQL();
}

}  // namespace Qvz::Models::BildUpload
