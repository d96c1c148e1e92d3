/*
 * Takes multipart bodies apart and writes their pictures into the Bild column of a table.
 * SpeichereBilderNachID reads the row's ID through LiesJsonTeile, collects the files with
 * BildTeile and passes each to SpeichereBild within one transaction. Subclasses with other keys
 * combine the same helpers themselves.
 */
#include "resources/uploads/BildUpload.h"

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "base/Text.h"
#include "data/RequestObject.h"
#include "data/Transaktion.h"

namespace Qvz::Models::BildUpload {

void TBildUpload::LiesJsonTeile(const std::vector<TFormParam>& AParams,
                                const std::function<void(const TJson&)>& ALies) {
  for (const auto& p : AParams) {
    if (!SameText(p.FieldName, "json")) continue;
    if (p.IsFile) throw Exception("Der Teil \"json\" ist eine Datei, kein Text.");
    ALies(Data::ParseRequestObject(p.Value));
  }
}

// The pointers refer to elements of AParams, so the vector has to outlive the result and stay
// unchanged meanwhile.
std::vector<const TFormParam*> TBildUpload::BildTeile(const std::vector<TFormParam>& AParams) {
  std::vector<const TFormParam*> out;
  for (const auto& p : AParams)
    if (p.IsFile && SameText(p.FieldName, "image")) out.push_back(&p);
  return out;
}

void TBildUpload::SpeichereBilderNachID(const std::vector<TFormParam>& AParams,
                                        const char* ATabelle) {
  int id = 0;
  // Parsed before the transaction opens, so a bad "json" part throws with nothing begun.
  LiesJsonTeile(AParams,
                [&](const TJson& AJson) { id = StrToInt(Data::GetJsonText(AJson, "ID")); });
  Data::TTransaktion transaktion(*FQuery->Connection());
  // All pictures go to the same row, so with several of them the last one remains.
  for (const auto* bild : BildTeile(AParams)) SpeichereBild(ATabelle, id, bild->Bytes);
  transaktion.Commit();
}

void TBildUpload::SpeichereBild(const char* ATabelle, int AID, const std::string& ABytes) {
  // One update replaces the whole content, as editing the selected row would, without
  // reading the old picture first. The table name is one of the resources' own.
  FQuery->SetSQL(std::string("UPDATE ") + ATabelle + " SET Bild = :Bild WHERE ID = :ID ");
  FQuery->ParamByName("Bild").SetBlob(ABytes);
  FQuery->ParamByName("ID").SetInteger(AID);
  FQuery->ExecSQL();
}

}  // namespace Qvz::Models::BildUpload
