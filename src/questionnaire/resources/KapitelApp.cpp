#include "questionnaire/resources/KapitelApp.h"

#include <functional>
#include <map>

#include "questionnaire/resources/FrageJson.h"
#include "questionnaire/resources/FragenMods.h"

namespace Qvz::Models::KapitelApp {
namespace {

using Moduls::Fragen::TFragenMod;
using Statics::KatalogRecords::TFrageKontext;

struct TWahl {
  int KapitelID, FrageID, ThemenID, Variante;
};
using TNavigation = std::function<TFrageKontext*(const TFragenMod&, const TWahl&)>;

// The context each indicator leads to; the indicator is compared exactly.
const std::map<std::string, TNavigation>& Navigationen() {
  static const std::map<std::string, TNavigation> navigationen = {
      {"FrageVor",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleNaechsteFrage(w.KapitelID, w.FrageID, w.Variante);
       }},
      {"ErsteFrage",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleNaechsteFrage(w.KapitelID, w.FrageID, w.Variante);
       }},
      {"ThemaVor",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleNaechstesThema(w.KapitelID, w.ThemenID, w.FrageID);
       }},
      {"ThemaZurueck",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleVorherigesThema(w.KapitelID, w.ThemenID, w.FrageID);
       }},
      {"FrageZurueck",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleVorherigeFrage(w.KapitelID, w.FrageID, w.Variante);
       }},
      {"BlockUeberspringen",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleFrageNachBlock(w.KapitelID, w.FrageID, w.Variante);
       }},
      {"AktualisiereFrageObjekt",
       [](const TFragenMod& e, const TWahl& w) { return &e.GetKontext(w.FrageID, w.Variante); }},
      {"OberFrage",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleOberFrage(w.KapitelID, w.FrageID, w.Variante);
       }},
      {"Wiederholer",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleWiederholer(w.KapitelID, w.FrageID, w.Variante);
       }},
      {"MasterFrage",
       [](const TFragenMod& e, const TWahl& w) {
         return e.HoleMasterFrage(w.KapitelID, w.FrageID, w.Variante);
       }},
  };
  return navigationen;
}

}  // namespace

std::string TKapitelApp::Get(int AKapitelID, int AFrageID, int AThemenID, int APatientID,
                             int AVariante, const std::string& AIndikator) {
  const auto stammdaten = KDSStammDaten::KDSStammdaten();
  if (!stammdaten) throw Exception("Die Katalogstammdaten sind nicht geladen.");
  const auto& kapitel = stammdaten->Kapitel().Items().Get(AKapitelID);
  TJson o = TJson::object();
  o["ID"] = std::to_string(kapitel.ID());
  o["Name"] = kapitel.Bezeichnung();
  o["Nummer"] = kapitel.Nummer();
  const auto navigation = Navigationen().find(AIndikator);
  if (navigation != Navigationen().end()) {
    const TWahl wahl{AKapitelID, AFrageID, AThemenID, AVariante};
    auto frage =
        Moduls::Fragen::EingerichteteFragenMods()->WithEngine(APatientID, [&](TFragenMod& AEngine) {
          return Frage::TFrage(AEngine).GetAsJSON(navigation->second(AEngine, wahl), APatientID);
        });
    if (frage)
      o["Frage"] = std::move(*frage);
    else
      o["FehlermeldungServer"] = Moduls::Fragen::KeinFragebogenGeladen;
  }
  TJson result = TJson::array();
  result.push_back(std::move(o));
  return Json::ToText(result);
}

void TKapitelApp::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TKapitelApp>("Qvz.Models.KapitelApp", "TKapitelApp", "Kapitel")
          .Get("/{AKapitelID}/{AFrageID}/{AThemenID}/{APatientID}/{AVariante}/{AIndikator}",
               Roles("admin,manager,admin"), "text/plain", &TKapitelApp::Get,
               PathParam<int>("AKapitelID"), PathParam<int>("AFrageID"),
               PathParam<int>("AThemenID"), PathParam<int>("APatientID"),
               PathParam<int>("AVariante"), PathParam<std::string>("AIndikator")));
}

}  // namespace Qvz::Models::KapitelApp
