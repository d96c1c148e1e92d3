/*
 * Answers the database server and database name as JSON text, read from fields this class does not
 * declare itself.
 */
#include "host/SystemEinstellungen.h"

#include "rest/Resource.h"

namespace Qvz::Models::SystemEinstellungen {

std::string TSystemEinstellungen::Get(int /*AID*/) {
  ErstelleADOKomponenten();
  TJson item = TJson::object();
  item["DataBaseServer"] = FDataBaseServer;
  item["DataBase"] = FDataBase;
  TJson result = TJson::array();
  result.push_back(std::move(item));
  return Json::ToText(result);
}

void TSystemEinstellungen::Register() {
  using namespace Rest;
  // The route demands an integer AID, but Get ignores it: "/1" and "/2" give the same one-element
  // array.
  TMARSResourceRegistry::Instance().Register(
      Route<TSystemEinstellungen>("Qvz.Models.SystemEinstellungen", "TSystemEinstellungen",
                                  "SystemEinstellungen")
          .Get("/{AID}", Roles("admin"), "text/plain", &TSystemEinstellungen::Get,
               PathParam<int>("AID")));
}

}  // namespace Qvz::Models::SystemEinstellungen
