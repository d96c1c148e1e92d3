/*
 * Takes one answer of a patient as JSON text, applies it to the patient's engine and stores it.
 * Put parses the request and runs SpeichereAntwort inside WithEngine, so requests for the same
 * patient change the engine one after the other. SpeichereAntwort first creates or deletes a
 * repeated block if asked, then sets or calculates the answer, empties hidden dependents and
 * stores the answer itself last. Problems it reports without an exception go into
 * FFehlermeldungServer.
 */
#include "questionnaire/resources/Antwort.h"

#include <limits>
#include <utility>
#include <vector>

#include "base/Regional.h"
#include "base/Text.h"
#include "data/RequestObject.h"
#include "questionnaire/resources/FragenMods.h"

namespace Qvz::Models::Antwort {
namespace {

using Moduls::Fragen::TFragenMod;
using Statics::KatalogRecords::TFrageKontext;

// AuswahlOptionen in FrageJson.cpp joins value and label with the same text. With a different
// separator there, a chosen option would be stored whole, label included.
constexpr const char* kTrenner = " - ";
constexpr int kAntwortTypOhneWertTeil = 117;

// Choice and condition answers are held as value, " - " and label, and stored as their value;
// texts and numbers are stored whole.
bool SpeichertWertTeil(const std::string& ABasisTyp) {
  return ABasisTyp == "Auswahl definierter Antworten" ||
         ABasisTyp == "Individuell über Abhängigkeiten" || ABasisTyp == "Datenbank" ||
         ABasisTyp == "Bedingung";
}

// Cuts at the first separator, so "2 - Ja - sofort" is stored as "2". An answer without a
// separator stays whole and untrimmed, as do check boxes and the one excepted type ID, even where
// their base type stores the value part.
std::string GespeicherterWert(const std::string& AAntwort,
                              const CustomAntwortTypen::TAntwortTyp& ATyp) {
  const auto p = AAntwort.find(kTrenner);
  if (p == std::string::npos || !SpeichertWertTeil(ATyp.BasisTyp()) ||
      ATyp.Untertyp() == "CheckBox" || ATyp.ID() == kAntwortTypOhneWertTeil)
    return AAntwort;
  return Trim(AAntwort.substr(0, p));
}

}  // namespace

// The two IDs are kept as text too, because the block calls on the engine and the error message
// take them in that form.
TAntwort::TAntwortInfo TAntwort::LeseAntwortInfo(const std::string& AAntwortInfo) {
  const TJson o = Data::ParseRequestObject(AAntwortInfo);
  TAntwortInfo info;
  info.Antwort = Data::GetJsonText(o, "AAntwort");
  info.FrageIDText = Data::GetJsonText(o, "AFrageID");
  info.PatientIDText = Data::GetJsonText(o, "APatientID");
  const std::string variante = Data::GetJsonText(o, "AVariante");
  const std::string neu = Data::GetJsonText(o, "ANeuerWiederholer");
  const std::string loeschen = Data::GetJsonText(o, "AWiederholerLoeschen");
  info.FrageID = StrToInt(info.FrageIDText);
  info.PatientID = StrToInt(info.PatientIDText);
  info.Variante = StrToInt(variante);
  info.NeuerWiederholer = StrToBool(neu);
  info.WiederholerLoeschen = StrToBool(loeschen);
  return info;
}

std::string TAntwort::Put(const std::string& AAntwortInfo) {
  ErstelleADOKomponenten();
  // Both fields are reset first, so that the response does not carry the outcome of an earlier
  // call.
  FFehlermeldungServer.clear();
  FGesperrtDurchServer = false;
  const TAntwortInfo info = LeseAntwortInfo(AAntwortInfo);
  // The lambda returns nothing, which WithEngine turns into true. The result is therefore empty
  // only when the patient has no engine, and a message set by SpeichereAntwort is not overwritten
  // below.
  const auto gefunden = Moduls::Fragen::EingerichteteFragenMods()->WithEngine(
      info.PatientID, [&](TFragenMod& AEngine) { SpeichereAntwort(AEngine, info); });
  if (!gefunden)
    FFehlermeldungServer = std::string("Die Antwort wurde nicht gespeichert: ") +
                           Moduls::Fragen::KeinFragebogenGeladen;
  TJson o = TJson::object();
  SetResponseObject(o);
  TJson result = TJson::array();
  result.push_back(std::move(o));
  return Json::ToText(result);
}

void TAntwort::SpeichereAntwort(TFragenMod& AEngine, const TAntwortInfo& AInfo) {
  const int frageID = AInfo.FrageID;
  const int variante = AInfo.Variante;
  if (AInfo.NeuerWiederholer) {
    const int themaID = AEngine.GetKontext(frageID, variante).Frage->ThemaID();
    // At the largest int, variante + 1 would overflow, so this is checked before the block is
    // duplicated.
    if (variante == std::numeric_limits<int>::max())
      throw Exception("Hinter Variante " + std::to_string(variante) +
                      " kann kein weiterer Block angelegt werden.");
    AEngine.DupliziereWiederholerBlock(themaID, variante + 1);
  } else if (AInfo.WiederholerLoeschen) {
    const TFrageKontext& k = AEngine.GetKontext(frageID, variante);
    // Copied out now, because k refers to a context of the block that is removed below.
    const int themaID = k.Frage->ThemaID();
    // Rows are deleted only through a master question whose answer is stored; otherwise just the
    // contexts in memory go.
    if (k.Frage->IstMasterFrage() &&
        AEngine.PatientenKDS()->Antworten().count(Models::TPatientenKDS::Key(frageID, variante)))
      AEngine.LoescheWiederholerBlockAusDB(AInfo.PatientIDText, variante, k);
    AEngine.LoescheWiederholerBlockAusListOfFrageKontexte(themaID, variante);
  }

  // Looked up only after the block changes, since a deletion may have removed this very context.
  TFrageKontext* kontext = AEngine.FindeKontext(frageID, variante);
  if (!kontext) {
    // A deleted block takes its contexts with it; any other missing context is reported.
    if (!AInfo.WiederholerLoeschen)
      FFehlermeldungServer =
          "Die Antwort wurde nicht gespeichert: Der Fragebogen des Patienten "
          "enthält die Frage " +
          AInfo.FrageIDText + " in Variante " + std::to_string(variante) +
          " nicht. Bitte die Kapitelliste neu laden.";
    return;
  }

  const auto& frage = AEngine.Stammdaten().Fragen().Items().Get(frageID);
  const auto& typ = frage.AntwortTyp();
  const std::string& basisTyp = typ.BasisTyp();
  std::string antwort;
  // Sums and conditions are calculated from other answers, so the answer sent with the request is
  // ignored for them.
  if (basisTyp == "Summe") {
    AEngine.BildeSumme(*kontext);
    antwort = kontext->GetAntwort();
  } else if (basisTyp == "Bedingung") {
    AEngine.BildeBedingteAntwort(*kontext);
    antwort = kontext->GetAntwort();
  } else {
    kontext->SetAntwort(AInfo.Antwort);
    antwort = AInfo.Antwort;
  }
  // The dependents must hear of the new answer before their visibility is read in the next call.
  kontext->InformiereAbhaengigeFragen();
  LoescheAntwortenDerUnsichtbarenFragen(AEngine, *kontext, AInfo.PatientID);

  const std::string wert = GespeicherterWert(antwort, typ);
  auto& kds = *AEngine.PatientenKDS();
  const std::string key = Models::TPatientenKDS::Key(frageID, variante);
  const bool gespeichert = kds.Antworten().count(key) > 0;
  // The first non-empty answer of a master question stores its whole block. A master left empty
  // and never stored removes its block again, except in variant 1, which takes the plain path
  // below.
  if (frage.IstMasterFrage() && !gespeichert && !antwort.empty()) {
    AEngine.SpeichereWiederholerBlockInDB(wert, AInfo.PatientIDText, variante, *kontext);
  } else if (frage.IstMasterFrage() && !gespeichert && antwort.empty() && variante != 1) {
    // The variant's other questions may have rows already: they go with its contexts.
    AEngine.LoescheWiederholerBlockAusDB(AInfo.PatientIDText, variante, *kontext);
    // From here on kontext must not be used. The code below needs only the copied answer, the key
    // and catalogue data.
    AEngine.LoescheWiederholerBlockAusListOfFrageKontexte(frage.ThemaID(), variante);
  } else {
    kds.SpeichereAntwort(AInfo.PatientID, "", frageID, variante, wert);
  }
  // Only the value went to storage, but the loaded answers keep the full text with its label.
  // TFrage::HolePatientenAntwort returns a text that contains the separator unchanged.
  if (basisTyp == "Individuell über Abhängigkeiten")
    kds.Antworten()[key] = {frageID, variante, antwort};
}

void TAntwort::LoescheAntwortenDerUnsichtbarenFragen(TFragenMod& AEngine, TFrageKontext& AKontext,
                                                     int APatientID) {
  // An explicit stack instead of recursion: a long chain of dependents cannot exhaust the
  // thread's stack. Every descent empties one answer, so cycles end too.
  std::vector<std::pair<TFrageKontext*, std::size_t>> stapel{{&AKontext, 0}};
  auto& kds = *AEngine.PatientenKDS();
  while (!stapel.empty()) {
    // These references point into the vector and are invalid once emplace_back reallocates it. The
    // index is therefore advanced before the push, and both are bound anew in each round.
    auto& [kontext, naechster] = stapel.back();
    if (naechster >= kontext->AbhaengigeFrageRecords.size()) {
      stapel.pop_back();
      continue;
    }
    TFrageKontext* abhaengig = kontext->AbhaengigeFrageRecords[naechster++];
    // A dependent that is visible or already empty ends the descent, so whatever hangs below it is
    // not examined by this path.
    if (abhaengig->GetSichtbar() || abhaengig->GetAntwort().empty()) continue;
    abhaengig->SetAntwort("");
    // The dependent's own variant: a dependent of a block belongs to its variant.
    kds.SpeichereAntwort(APatientID, "", abhaengig->FrageID(), abhaengig->Variante, "");
    if (abhaengig->FrageID() != 0) stapel.emplace_back(abhaengig, 0);
  }
}

void TAntwort::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TAntwort>("Qvz.Models.Antwort", "TAntwort", "Antwort")
          .Put("", Roles("admin"), "application/json", &TAntwort::Put,
               FormParam<std::string>("AAntwortInfo")));
}

}  // namespace Qvz::Models::Antwort
