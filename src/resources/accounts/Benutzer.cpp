/*
 * Lists active users from the database and, apart from that, handles the login. The two do not
 * share data: TBenutzer reads rvBenutzer, while TTokenResource asks the user store, which works
 * from its own file. After a successful check the name and roles are put into Token.
 */
#include "resources/accounts/Benutzer.h"

#include "resources/accounts/UserStore.h"

namespace Qvz::Models::Benutzer {

std::string TBenutzer::Get(int AUserID) {
  ErstelleADOKomponenten();
  // 0 selects all active users; another value selects by UserID, which is a different column from
  // ID. No match gives an empty array.
  if (AUserID != 0) {
    FQuery->SetSQL(
        "Select ID, AnzeigeName, AnmeldeName, UserID From rvBenutzer where aktiv = 1 and UserID "
        "= :UserID");
    FQuery->ParamByName("UserID").SetInteger(AUserID);
  } else {
    FQuery->SetSQL("Select ID, AnzeigeName, AnmeldeName, UserID From rvBenutzer where aktiv = 1 ");
  }
  FQuery->Open();
  TJson result = TJson::array();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson item = TJson::object();
    item["ID"] = FQuery->FieldByName("ID").AsString();
    item["AnmeldeName"] = FQuery->FieldByName("AnmeldeName").AsString();
    item["AnzeigeName"] = FQuery->FieldByName("AnzeigeName").AsString();
    item["UserID"] = FQuery->FieldByName("UserID").AsString();
    result.push_back(std::move(item));
  }
  return Json::ToText(result);
}

void TBenutzer::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TBenutzer>("Qvz.Models.Benutzer", "TBenutzer", "Benutzer")
          .Get("/{AUserID}", Roles("admin"), "text/plain", &TBenutzer::Get,
               PathParam<int>("AUserID")));
}

bool TTokenResource::Authenticate(const std::string& AUserName, const std::string& APassword) {
  // Without a request the address and the callback stay empty; the store then counts failures for
  // the name without an address.
  const Rest::THttpRequest* request = Context ? Context->Request : nullptr;
  const std::string client = request ? request->RemoteAddress : std::string();
  const std::function<bool()> gone = request ? request->ClientGone : std::function<bool()>();
  // Wrong, locked, busy and unusable all end in the same false, and Token is left untouched.
  if (Accounts::TUserStore::ForServer().Check(AUserName, APassword, client, gone) !=
      Accounts::TLoginResult::Ok)
    return false;
  Token->SetUserName(AUserName);
  if (Rest::SameText(AUserName, "admin"))
    Token->SetRoles({"standard", "admin"});
  else
    Token->SetRoles({"standard"});
  return true;
}

void TTokenResource::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TTokenResource>("Qvz.Models.Benutzer", "TTokenResource", "token")
          .ClassProduces({"application/json"})
          .Inherit(TMARSTokenResource::Methods()));
}

}  // namespace Qvz::Models::Benutzer
