/*
 * Answers a chapter together with the question that a navigation indicator leads to. Get reads the
 * chapter from the master data, looks the indicator up in Ziele and lets Gehe find the context in
 * the patient's engine, which TFrage then turns into JSON. It builds no engine itself: the chapter
 * list must have been requested before, otherwise the answer carries an error text instead of a
 * question.
 */
#include "questionnaire/resources/KapitelApp.h"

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
using TNavigation = TFrageKontext* (TFragenMod::*)(int, int, int) const;

// A walk from a question and variant, or from a topic and question.
struct TZiel {
  TNavigation Navigation;
  bool VonThema;
};

// The context each indicator leads to; the indicator is compared exactly. Without a walk the
// indicator names the context itself.
const std::map<std::string, TZiel>& Ziele() {
  static const std::map<std::string, TZiel> ziele = {
      {"FrageVor", {&TFragenMod::HoleNaechsteFrage, false}},
      {"ErsteFrage", {&TFragenMod::HoleNaechsteFrage, false}},
      {"ThemaVor", {&TFragenMod::HoleNaechstesThema, true}},
      {"ThemaZurueck", {&TFragenMod::HoleVorherigesThema, true}},
      {"FrageZurueck", {&TFragenMod::HoleVorherigeFrage, false}},
      {"BlockUeberspringen", {&TFragenMod::HoleFrageNachBlock, false}},
      {"AktualisiereFrageObjekt", {nullptr, false}},
      {"OberFrage", {&TFragenMod::HoleOberFrage, false}},
      {"Wiederholer", {&TFragenMod::HoleWiederholer, false}},
      {"MasterFrage", {&TFragenMod::HoleMasterFrage, false}},
  };
  return ziele;
}

// With chapter 3, question 40, topic 7 and variant 2, a topic walk is called with (3, 7, 40) and a
// question walk with (3, 40, 2). A null result is allowed, since GetAsJSON turns it into the
// object with the ID "0".
TFrageKontext* Gehe(const TFragenMod& AEngine, const TZiel& AZiel, const TWahl& AWahl) {
  if (!AZiel.Navigation) return &AEngine.GetKontext(AWahl.FrageID, AWahl.Variante);
  if (AZiel.VonThema)
    return (AEngine.*AZiel.Navigation)(AWahl.KapitelID, AWahl.ThemenID, AWahl.FrageID);
  return (AEngine.*AZiel.Navigation)(AWahl.KapitelID, AWahl.FrageID, AWahl.Variante);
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
  const auto ziel = Ziele().find(AIndikator);
  // An unknown indicator is no error: the chapter goes out with neither a question nor an error
  // text.
  if (ziel != Ziele().end()) {
    const TWahl wahl{AKapitelID, AFrageID, AThemenID, AVariante};
    auto frage =
        Moduls::Fragen::EingerichteteFragenMods()->WithEngine(APatientID, [&](TFragenMod& AEngine) {
          // The walk and the JSON are both finished inside the action, while the request has the
          // engine to itself. The context pointer must not leave it, because the engine may be
          // replaced or freed as soon as the action ends.
          return Frage::TFrage(AEngine).GetAsJSON(Gehe(AEngine, ziel->second, wahl), APatientID);
        });
    if (frage)
      o["Frage"] = std::move(*frage);
    else
      o["FehlermeldungServer"] = Moduls::Fragen::KeinFragebogenGeladen;
  }
  // The single chapter is wrapped in an array, so the reply has the same outer shape as the
  // chapter list.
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
