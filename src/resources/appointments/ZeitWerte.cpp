/*
 * Returns the app's time settings from VyqParameter, each as its own one-key object in a JSON
 * array. One statement is run once per key of the table below, which also fixes the order and the
 * defaults.
 */
#include "resources/appointments/ZeitWerte.h"

#include "rest/Resource.h"

namespace Qvz::Models::ZeitWerte {
namespace {

struct TZeitWert {
  const char* Schluessel;
  const char* Vorgabe;
};

// The keys in the order of the reply, with the value used when a key is not stored.
constexpr TZeitWert MyFelder[] = {
    {"ZeitBisZurEntkopplung", "30"},      {"ZeitBisZurEntkopplungEinheit", "3"},
    {"ZeitBisZurSperrung", "10"},         {"ZeitBisZurSperrungEinheit", "3"},
    {"ZeitBisZurSynchronisierung", "60"}, {"ZeitBisZurSynchronisierungEinheit", "1"},
};

}  // namespace

// The client facility in the path has no influence on the values.
std::string TZeitWerte::Get(int /*AMandantID*/) {
  ErstelleADOKomponenten();
  TJson result = TJson::array();
  FQuery->SetSQL(
      "Select ID, Schluessel, Wert From VyqParameter Where Sektion = :Sektion and Schluessel = "
      ":ZeitWert");
  // Set once before the loop; only the key changes between the runs.
  FQuery->ParamByName("Sektion").SetString("ProgrammEinstellungen");
  for (const auto& feld : MyFelder) {
    FQuery->ParamByName("ZeitWert").SetString(feld.Schluessel);
    FQuery->Open();
    TJson item = TJson::object();
    // The default applies only when the row is missing. A stored empty Wert goes out as it is.
    item[feld.Schluessel] =
        FQuery->IsEmpty() ? std::string(feld.Vorgabe) : FQuery->FieldByName("Wert").AsString();
    FQuery->Close();
    result.push_back(std::move(item));
  }
  return Json::ToText(result);
}

void TZeitWerte::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TZeitWerte>("Qvz.Models.ZeitWerte", "TZeitWerte", "ZeitWerte")
          .Get("/{AMandantID}", Roles("admin"), "text/plain", &TZeitWerte::Get,
               PathParam<int>("AMandantID")));
}

}  // namespace Qvz::Models::ZeitWerte
