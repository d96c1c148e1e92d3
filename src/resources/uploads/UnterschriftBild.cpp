/*
 * Reads and replaces the picture in one row of teDokuArtenAnTerminTeilnehmern. Get raises the
 * connection's field size limit for the duration of the read and returns the bytes as a stream.
 * Post leaves the whole upload to SpeichereBilderNachID of the base class.
 */
#include "resources/uploads/UnterschriftBild.h"

#include "base/Settings.h"
#include "rest/Resource.h"

namespace Qvz::Models::UnterschriftBild {

Rest::TStreamResult TUnterschriftBild::Get(int AID) {
  ErstelleADOKomponenten();
  FQuery->SetSQL("Select Bild from teDokuArtenAnTerminTeilnehmern where ID = :ID ");
  FQuery->ParamByName("ID").SetInteger(AID);
  // A picture is read whole, through ODBC up to the largest body the server accepts; the
  // pooled session goes back with its usual limit.
  auto& connection = *FQuery->Connection();
  // The call hands back the previous limit, which both ways out below restore.
  const std::size_t limit = connection.SetMaxFieldSize(ServerContext()->Settings.MaxBodyBytes);
  Rest::TStreamResult result;
  try {
    FQuery->Open();
    // An ID without a row leaves Bytes empty and is no error.
    if (!FQuery->IsEmpty()) result.Bytes = FQuery->FieldByName("Bild").AsBytes();
    FQuery->Close();
  } catch (...) {
    // An exception would skip the normal restore, and the raised limit would stay on the
    // connection for its next user.
    connection.SetMaxFieldSize(limit);
    throw;
  }
  connection.SetMaxFieldSize(limit);
  return result;
}

std::string TUnterschriftBild::Post(std::vector<Rest::TFormParam> AParams) {
  ErstelleADOKomponenten();
  SpeichereBilderNachID(AParams, "teDokuArtenAnTerminTeilnehmern");
  return "";
}

void TUnterschriftBild::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TUnterschriftBild>("Qvz.Models.UnterschriftBild", "TUnterschriftBild",
                               "UnterschriftBild")
          .Method("Get", {"GET"}, "/{AID}", Roles("admin"),
                  {"multipart/form-data", "application/json"}, &TUnterschriftBild::Get,
                  PathParam<int>("AID"))
          .Post("", Roles("admin"), "application/json", &TUnterschriftBild::Post, FormParams()));
}

}  // namespace Qvz::Models::UnterschriftBild
