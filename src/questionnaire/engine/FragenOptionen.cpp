// Answer options that come from what the patient answered to other questions: the individual
// value and label of a master's chosen option, or the master's answer text itself, followed by
// the question's own optional values. And the database answers of the patient data source.
#include "base/Exceptions.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Moduls::Fragen {
namespace {

// Adds one option to the list and its Wert as a line, ended by CR LF, to the text, so that both
// hold the same entries in the same order. The text must be extended before the move, which may
// leave AOption without its strings.
void Fuege(TAntwortOptionen& AntwortenQry, std::string& AText, TAntwortOption AOption) {
  AText += AOption.Wert + "\r\n";
  AntwortenQry.push_back(std::move(AOption));
}

// The options one master context contributes, at row position AZeile.
void LeseAntwortAusMasterKontext(const TIndividuelleAntworten& AIndividuell,
                                 const TFrageKontext& AMaster, int AZeile,
                                 TAntwortOptionen& AntwortenQry, std::string& AText) {
  // The lookup by question ID alone tells whether this master has individual values at all. If it
  // has, but the chosen answer matches none of them, the master contributes nothing.
  if (AIndividuell.Locate(AMaster.FrageID())) {
    // The master's options carry individual values: only a chosen one with a value counts.
    if (const auto* a = AIndividuell.Locate(AMaster.FrageID(), AMaster.GetWertFromAntwort()))
      Fuege(AntwortenQry, AText,
            {AZeile, a->IndividuellerWert + " - " + a->IndividuelleBezeichnung,
             a->IndividuelleBezeichnung});
  } else {
    // The answer text serves as value and label alike. An empty answer is added too, as an option
    // with empty texts and a blank line.
    Fuege(AntwortenQry, AText, {AZeile, AMaster.GetAntwort(), AMaster.GetAntwort()});
  }
}

}  // namespace

// Rebuilds the member list on each call and returns a reference to it, so a later call changes
// what an earlier caller still holds.
const TIndividuelleAntworten& TFragenMod::GetIndividuelleAntworten(int AID) {
  const auto& stammdaten = Stammdaten();
  IndividuelleAntwortenQry = TIndividuelleAntworten();
  for (const auto* r : stammdaten.MeineIndividuellenAntworten().Items().Get(AID)) {
    const auto* optionen = stammdaten.MeineAuswahlVonAntworten().Items().Find(r->VorgabeFrageID());
    if (!optionen) continue;
    for (const auto* a : *optionen) {
      // Skipping these options means that a master without a single individual value is missing
      // from the list, which makes LeseAntwortAusMasterKontext fall back to the answer text.
      if (a->IndividuellerWert().empty()) continue;
      IndividuelleAntwortenQry.Append({.VorgabeFrageID = r->VorgabeFrageID(),
                                       .ID = std::nullopt,
                                       .Wert = a->Wert(),
                                       .IndividuellerWert = a->IndividuellerWert(),
                                       .IndividuelleBezeichnung = a->IndividuelleBezeichnung()});
    }
  }
  return IndividuelleAntwortenQry;
}

std::string TFragenMod::ErmittleAntworten(int AFrageID, int AVariante,
                                          TAntwortOptionen& AntwortenQry) {
  std::string text;
  AntwortenQry.clear();
  const TIndividuelleAntworten& individuell = GetIndividuelleAntworten(AFrageID);
  const auto& stammdaten = Stammdaten();
  const TFrage& frage = stammdaten.Fragen().Items().Get(AFrageID);
  const auto& zeilen = stammdaten.MeineIndividuellenAntworten().Items().Get(AFrageID);
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    const TFrage& master = stammdaten.Fragen().Items().Get(zeilen[i]->VorgabeFrageID());
    const int zeile = static_cast<int>(i);
    if (master.ThemaID() == frage.ThemaID()) {
      if (const TFrageKontext* mk = FindeKontext(master.ID(), AVariante))
        LeseAntwortAusMasterKontext(individuell, *mk, zeile, AntwortenQry, text);
    } else {
      FuerJedeVariante(master.ID(), [&](const TFrageKontext& mk) {
        LeseAntwortAusMasterKontext(individuell, mk, zeile, AntwortenQry, text);
      });
    }
  }
  const auto& typ = frage.AntwortTyp();
  if (!typ.OptionalerWert().empty()) {
    for (int k = 0; k < typ.OptionaleWerteCount(); ++k)
      Fuege(AntwortenQry, text,
            {std::nullopt, typ.GetOptionaleWerte(k) + " - " + typ.GetOptionaleBezeichnungen(k),
             typ.GetOptionaleBezeichnungen(k)});
  }
  return text;
}

std::string TFragenMod::GetAntwortAusDB(const std::string& ADBFeldName,
                                        const std::string& AFormatierung) {
  if (!FPatientDaten) throw Exception("Die Patientendaten sind nicht geladen.");
  return FPatientDaten->GetAntwortAusDB(FPatientID, FPatNr, ADBFeldName, AFormatierung);
}

}  // namespace Qvz::Moduls::Fragen
