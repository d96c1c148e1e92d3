#include "resources/devices/AppGeraete.h"

#include "base/Regional.h"
#include "data/RequestObject.h"
#include "data/Transaktion.h"
#include "rest/Resource.h"

namespace Qvz::Models::AppGeraete {
namespace {

using Data::GetJsonText;

// Mode 1 is limited to one row per user, which Koppeln enforces by counting before it inserts.
constexpr int ModusPersoenlich = 1;
// Mode 2 is inserted without a count, so a user can have several such rows.
constexpr int ModusWeiteres = 2;

std::string Antwort(TJson AObject) {
  TJson result = TJson::array();
  result.push_back(std::move(AObject));
  return Json::ToText(result);
}

}  // namespace

std::string TAppGeraete::ZaehleSQL(const Data::TDialect& ADialect) {
  return "SELECT Count(*) As Anzahl FROM " + ADialect.TableForWrite("AppGeraete") +
         " Where BenutzerID = :BenutzerID and Modus = :Modus ";
}

std::string TAppGeraete::Post(const std::string& AAppGeraeteInfo) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = Data::ParseRequestObject(AAppGeraeteInfo);
  const int modus = StrToInt(GetJsonText(info, "Modus"));
  // A mode other than 1 or 2 never reaches the database: Modus 3 is answered with NeueIDVomServer
  // "0", the same value as a refused pairing.
  const int neueID = modus == ModusPersoenlich || modus == ModusWeiteres ? Koppeln(info, modus) : 0;
  TJson object = TJson::object();
  // The envelope goes in first, the resource's own key is added to it afterwards.
  SetResponseObject(object);
  object["NeueIDVomServer"] = std::to_string(neueID);
  return Antwort(std::move(object));
}

int TAppGeraete::Koppeln(const TJson& AInfo, int AModus) {
  // The check and the insert are one write transaction: at most one personal device per
  // user, also when the app pairs twice at once.
  Data::TTransaktion transaktion(*FQuery->Connection(), Data::TTransaktion::TModus::Schreiben);
  if (AModus == ModusPersoenlich) {
    FQuery->SetSQL(ZaehleSQL(FQuery->Connection()->Dialect()));
    FQuery->ParamByName("BenutzerID").SetString(GetJsonText(AInfo, "BenutzerID"));
    FQuery->ParamByName("Modus").SetInteger(ModusPersoenlich);
    FQuery->Open();
    const int anzahl = FQuery->FieldByName("Anzahl").AsInteger();
    FQuery->Close();
    if (anzahl != 0) return 0;
  }
  FQuery->SetSQL(
      "INSERT INTO AppGeraete (BenutzerID, DeviceToken, DeviceTyp, GekoppeltAm, "
      "LetzteSynchronisierung, Bezeichnung, Modus) VALUES(:BenutzerID, :DeviceToken, "
      ":DeviceTyp, :GekoppeltAm, :LetzteSynchronisierung, :Bezeichnung, :Modus)");
  for (const char* key :
       {"BenutzerID", "DeviceToken", "DeviceTyp", "GekoppeltAm", "LetzteSynchronisierung"})
    FQuery->ParamByName(key).SetString(GetJsonText(AInfo, key));
  FQuery->ParamByName("Bezeichnung")
      .SetString(AModus == ModusPersoenlich ? "Benutzer Endgerät" : "");
  FQuery->ParamByName("Modus").SetString(std::to_string(AModus));
  const int neueID = static_cast<int>(FQuery->ExecInsert());
  transaktion.Commit();
  return neueID;
}

std::string TAppGeraete::Put(const std::string& AAppGeraeteInfo) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = Data::ParseRequestObject(AAppGeraeteInfo);
  const bool existiert = PruefeOderAktualisiere(info);
  TJson object = TJson::object();
  SetResponseObject(object);
  object["ExistiertDeviceAmServer"] = existiert ? "True" : "False";
  return Antwort(std::move(object));
}

// Decides in a fixed order: a pure check first, then removal, then update. The result is what the
// app learns as ExistiertDeviceAmServer, so a removal returns false although it succeeded.
bool TAppGeraete::PruefeOderAktualisiere(const TJson& AInfo) {
  const int id = StrToInt(GetJsonText(AInfo, "ID"));
  // With DevicePruefung set nothing is written, and the keys for token and decoupling are not
  // read.
  if (StrToBool(GetJsonText(AInfo, "DevicePruefung"))) {
    FQuery->SetSQL("SELECT ID FROM AppGeraete WHERE ID = :ID ");
    FQuery->ParamByName("ID").SetInteger(id);
    FQuery->Open();
    const bool existiert = !FQuery->IsEmpty();
    FQuery->Close();
    return existiert;
  }
  const std::string token = GetJsonText(AInfo, "DeviceToken");
  const std::string entkopplung = GetJsonText(AInfo, "EntkopplungDurchgefuehrt");
  // The key may be empty, and StrToBool is called only for a text that is not.
  const bool entkoppelt = !entkopplung.empty() && StrToBool(entkopplung);
  // Removal needs both conditions. An empty token with EntkopplungDurchgefuehrt "True" deletes the
  // row; a token "abc" with the same flag goes on to the update and returns true.
  if (token.empty() && entkoppelt) {
    FQuery->SetSQL("DELETE FROM AppGeraete WHERE ID = :ID ");
    FQuery->ParamByName("ID").SetInteger(id);
    FQuery->ExecSQL();
    return false;
  }
  // Two statements, so that a synchronisation reported without a token leaves the stored token as
  // it is. The parameters after the branch occur in both.
  if (!token.empty()) {
    FQuery->SetSQL(
        "UPDATE AppGeraete SET DeviceToken = :DeviceToken, LetzteSynchronisierung = "
        ":LetzteSynchronisierung WHERE ID = :ID ");
    FQuery->ParamByName("DeviceToken").SetString(token);
  } else {
    FQuery->SetSQL(
        "UPDATE AppGeraete SET LetzteSynchronisierung = :LetzteSynchronisierung WHERE ID = :ID ");
  }
  FQuery->ParamByName("LetzteSynchronisierung")
      .SetString(GetJsonText(AInfo, "LetzteSynchronisierung"));
  FQuery->ParamByName("ID").SetInteger(id);
  FQuery->ExecSQL();
  return true;
}

std::string TAppGeraete::Delete(const std::string& AAppGeraeteInfo) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = Data::ParseRequestObject(AAppGeraeteInfo);
  // Selects by user and not by device ID, so the rows of both modes go at once.
  FQuery->SetSQL("DELETE FROM AppGeraete WHERE BenutzerID = :BenutzerID ");
  FQuery->ParamByName("BenutzerID").SetString(GetJsonText(info, "BenutzerID"));
  FQuery->ExecSQL();
  return "";
}

void TAppGeraete::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TAppGeraete>("Qvz.Models.AppGeraete", "TAppGeraete", "AppGeraete")
          .Post("", Roles("admin"), "application/json", &TAppGeraete::Post,
                FormParam<std::string>("AppGeraeteInfo"))
          .Put("", Roles("admin"), "application/json", &TAppGeraete::Put,
               FormParam<std::string>("AppGeraeteInfo"))
          .Delete("", Roles("admin"), "application/json", &TAppGeraete::Delete,
                  FormParam<std::string>("AppGeraeteInfo")));
}

}  // namespace Qvz::Models::AppGeraete
