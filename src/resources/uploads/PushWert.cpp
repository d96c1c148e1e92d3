/*
 * Carries out the update of a single value for its subclasses. Aktualisiere parses the request,
 * binds the row ID and the value to the given statement and returns an array holding just the
 * envelope.
 */
#include "resources/uploads/PushWert.h"

#include "base/Regional.h"
#include "data/RequestObject.h"

namespace Qvz::Models::PushWert {

std::string TPushWert::Aktualisiere(const std::string& AInfo, const char* ASQL,
                                    const char* AWertSchluessel) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = Data::ParseRequestObject(AInfo);
  const int id = StrToInt(Data::GetJsonText(info, "DatenID"));
  const std::string wert = Data::GetJsonText(info, AWertSchluessel);
  FQuery->SetSQL(ASQL);
  FQuery->ParamByName("ID").SetInteger(id);
  // ASQL must contain a parameter with exactly this name, besides :ID. The value is bound as text
  // whatever the column is.
  FQuery->ParamByName(AWertSchluessel).SetString(wert);
  FQuery->ExecSQL();
  TJson object = TJson::object();
  SetResponseObject(object);
  TJson result = TJson::array();
  result.push_back(std::move(object));
  return Json::ToText(result);
}

}  // namespace Qvz::Models::PushWert
