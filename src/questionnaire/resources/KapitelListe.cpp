/*
 * Builds a patient's engine anew and answers the chapters of the chosen catalogues with their
 * total and answered question counts. Get selects the chapter IDs first, then has the registry
 * build the engine and count on it in one step, so no other request of the patient comes between.
 * The engine stays in the registry afterwards and serves the later chapter requests.
 */
#include "questionnaire/resources/KapitelListe.h"

#include <vector>

#include "questionnaire/resources/AufbauKataloge.h"
#include "questionnaire/resources/FragenMods.h"

namespace Qvz::Models::KapitelListe {
namespace {

using Moduls::Fragen::TFragenMod;

}  // namespace

std::string TKapitelListe::Get(int AMandantID, int AKatalogArtID, int APatientID, bool ABeginn,
                               bool AVerlauf, bool AEnde, bool AAlleFragen) {
  // Must come first, because the catalogue selection below runs on the connection of FQuery.
  ErstelleADOKomponenten();
  const auto stammdaten = KDSStammDaten::KDSStammdaten();
  const auto server = Data::ServerConnection();
  if (!stammdaten || !server) throw Exception("Die Katalogstammdaten sind nicht geladen.");
  const auto mods = Moduls::Fragen::EingerichteteFragenMods();

  AufbauKataloge::TFragenKataloge kataloge(FQuery->Connection(), server->Params(), stammdaten);
  // Selected before the rebuild, so an error here leaves the patient's previous engine untouched.
  const std::vector<int> kapitelIDs = kataloge.GetKapitelIDs(AMandantID, AKatalogArtID);
  // Rebuild runs both lambdas before it returns, which is why they may capture locals by
  // reference. If the build throws, the error passes through to the caller and the previous engine
  // remains.
  const TJson result = mods->Rebuild(
      APatientID, [&] { return kataloge.BaueKatalogNeuAuf(APatientID, AMandantID, AKatalogArtID); },
      [&](TFragenMod& AEngine) {
        // The four filters are stored in the engine that later requests will use, and are also
        // passed to the counts below, so that both work with the same selection.
        AEngine.SetBeginn(ABeginn);
        AEngine.SetVerlauf(AVerlauf);
        AEngine.SetEnde(AEnde);
        AEngine.SetAlleFragen(AAlleFragen);
        TJson liste = TJson::array();
        for (const int id : kapitelIDs) {
          const auto& kapitel = stammdaten->Kapitel().Items().Get(id);
          TJson o = TJson::object();
          o["ID"] = std::to_string(id);
          o["Name"] = kapitel.Bezeichnung();
          o["Nummer"] = kapitel.Nummer();
          const auto it = AEngine.ListOfAdvancedKapitel().find(id);
          // A chapter that the engine does not know stays in the list with the counts "0" and "0"
          // instead of being left out.
          int gesamt = 0;
          int beantwortet = 0;
          if (it != AEngine.ListOfAdvancedKapitel().end()) {
            gesamt = AEngine.GetAnzahlFragenZuKapitel(*it->second, ABeginn, AVerlauf, AEnde,
                                                      AAlleFragen);
            beantwortet = AEngine.GetAnzahlBeantworteteFragenZuKapitel(
                *it->second, ABeginn, AVerlauf, AEnde, AAlleFragen);
          }
          o["AnzahlFragenGesamt"] = std::to_string(gesamt);
          o["AnzahlFragenBeantwortet"] = std::to_string(beantwortet);
          liste.push_back(std::move(o));
        }
        return liste;
      });
  return Json::ToText(result);
}

void TKapitelListe::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TKapitelListe>("Qvz.Models.KapitelListe", "TKapitelListe", "Kapitelliste")
          .Get("/{AMandantID}/{AKatalogArtID}/{APatientID}/{ABeginn}/{AVerlauf}/{AEnde}/"
               "{AAlleFragen}",
               Roles("admin,manager,admin"), "", &TKapitelListe::Get, PathParam<int>("AMandantID"),
               PathParam<int>("AKatalogArtID"), PathParam<int>("APatientID"),
               PathParam<bool>("ABeginn"), PathParam<bool>("AVerlauf"), PathParam<bool>("AEnde"),
               PathParam<bool>("AAlleFragen")));
}

}  // namespace Qvz::Models::KapitelListe
