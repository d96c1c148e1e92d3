/*
 * Turns a question in one variant of a patient's questionnaire into the JSON object for the
 * client, with its catalogue data, answer, possible answers and theme. GetAsJSON drives the
 * private helpers: it reads fixed properties from the catalogue, has the engine recalculate sums
 * and conditions, and fetches other answers from the patient's loaded data. Lists of questions go
 * out as comma-separated IDs and answer options as text lines. Reading a sum or condition thus
 * also updates its context in the engine.
 */
#include "questionnaire/resources/FrageJson.h"

#include "questionnaire/catalogue/KDSStammDaten.h"

namespace Qvz::Models::Frage {
namespace {

// Must equal the separator in Antwort.cpp, which cuts the value to be stored at its first
// occurrence.
constexpr const char* kTrenner = " - ";

// Flags go out as the texts "-1" and "0", not as JSON booleans; IDs, counts and variants are texts
// as well.
const char* Bool(bool AValue) { return AValue ? "-1" : "0"; }

// A template because sums and conditions may keep rows of different types; only VorgabeFrageID is
// needed. Rows for questions 12 and 15 give "12,15", and a null list gives an empty text.
template <class Zeilen>
std::string VorgabeFragen(const Zeilen* AZeilen) {
  std::string text;
  if (!AZeilen) return text;
  for (const auto* z : *AZeilen) {
    if (!text.empty()) text += ",";
    text += std::to_string(z->VorgabeFrageID());
  }
  return text;
}

}  // namespace

// Without a context the object holds nothing but the ID "0". Some fields depend on the question:
// limits exist only for numbers, sub-questions only for sums and conditions, and variant count and
// repeaters only for master questions.
TJson TFrage::GetAsJSON(TFrageKontext* AFrageKontext, int APatientID) {
  TJson o = TJson::object();
  if (!AFrageKontext) {
    o["ID"] = "0";
    return o;
  }
  const auto& stammdaten = FEngine.Stammdaten();
  const CatalogueFrage& frage = stammdaten.Fragen().Items().Get(AFrageKontext->FrageID());
  const auto& typ = stammdaten.AntwortTypen().Items().Get(frage.AntwortTypID());
  const std::string& basisTyp = typ.BasisTyp();
  o["ID"] = std::to_string(frage.ID());
  o["Nummer"] = frage.Nummer();
  o["IstMasterFrage"] = Bool(frage.IstMasterFrage());
  o["KapitelID"] = std::to_string(frage.KapitelID());
  o["KatalogID"] = std::to_string(frage.KatalogID());
  o["Hinweis"] = frage.Hinweis();
  o["FrageText"] = frage.FrageText();
  o["IstPflichtfeld"] = Bool(frage.IstPflichtfeld());
  o["AntwortTyp"] = basisTyp;
  o["AntwortVorgabe"] = frage.AntwortVorgabe();
  o["AntwortMoeglichkeiten"] = ErmittleAntwortMoeglichkeiten(frage, *AFrageKontext);
  if (basisTyp == "Zahl") {
    o["Minimum"] = typ.Minimum();
    o["Maximum"] = typ.Maximum();
  }
  if (basisTyp == "Summe" || basisTyp == "Bedingung") {
    // The calculation writes into the engine's own context for this question and variant, so the
    // answer is read from there afterwards and not from the stored answers.
    TFrageKontext& k = FEngine.GetKontext(frage.ID(), AFrageKontext->Variante);
    if (basisTyp == "Summe")
      FEngine.BildeSumme(k);
    else
      FEngine.BildeBedingteAntwort(k);
    o["GespeicherteAntwort"] = k.GetAntwort();
    o["ListeDerUnterFragen"] = HoleUnterfragen(frage.ID());
  } else {
    o["GespeicherteAntwort"] = HolePatientenAntwort(frage, APatientID, AFrageKontext->Variante);
  }
  o["HatAbhaengigeFrage"] = Bool(frage.HatAbhaengigeFragen());
  o["IstAbhaengigeFrage"] = Bool(frage.IstAbhaengigeFrage());
  o["IstSummand"] = Bool(frage.IstSummand());
  o["IstBedinger"] = Bool(frage.IstBedinger());
  o["DokuZeitpunkt"] = frage.DokuZeitPunkt();
  o["AntwortUntertyp"] = typ.Untertyp();
  // A question without a catalogue theme, with an ID below 1, takes the theme held by its context.
  o["Thema"] = frage.ThemaID() < 1 ? Thema::TThema::GetAsJason(*AFrageKontext)
                                   : Thema::TThema::GetAsJason(stammdaten, frage.ThemaID());
  if (frage.IstMasterFrage()) {
    o["AnzahlVarianten"] = std::to_string(FEngine.ErmittleAnzahlDerVarianten(frage.ID()));
    o["ListeDerZugehoerigenWiederholer"] = HoleWiederholerFragen(frage);
  }
  o["Variante"] = std::to_string(AFrageKontext->Variante);
  return o;
}

// Puts the label back that was cut off when the answer was stored: "2" becomes "2 - Ja" if the
// catalogue calls option 2 "Ja". Types other than the two choice types go out as stored.
std::string TFrage::HolePatientenAntwort(const CatalogueFrage& AFrage, int APatientID,
                                         int AVariante) {
  auto* kds = FEngine.PatientenKDS();
  if (!kds) throw Exception("Die Antworten des Patienten sind nicht geladen.");
  const std::string a = kds->GetAntwort(APatientID, "", AFrage.ID(), AVariante);
  const auto& typ = AFrage.AntwortTyp();
  if (typ.BasisTyp() != "Auswahl definierter Antworten" &&
      typ.BasisTyp() != "Individuell über Abhängigkeiten")
    return a;
  // The label is already there, and a lookup with the whole text as value would not be by the
  // option's value.
  if (a.find(kTrenner) != std::string::npos) return a;
  const std::string b =
      FEngine.Stammdaten().MeineAuswahlVonAntworten().GetBezeichnung(AFrage.ID(), a);
  if (!b.empty()) return a + kTrenner + b;
  // A check box may hold a value without a label. For the other choice types such a value goes out
  // as an empty answer.
  if (typ.Untertyp() == "CheckBox") return a;
  return {};
}

// GetAsJSON calls this only for sums and conditions, so whatever is not a sum is looked up among
// the conditions.
std::string TFrage::HoleUnterfragen(int AFrageID) const {
  const auto& stammdaten = FEngine.Stammdaten();
  if (stammdaten.Fragen().Items().Get(AFrageID).AntwortTyp().BasisTyp() == "Summe")
    return VorgabeFragen(stammdaten.FragenUeberDieIchSummiere().Items().Find(AFrageID));
  return VorgabeFragen(stammdaten.FragenDieMeineAntwortBedingen().Items().Find(AFrageID));
}

std::string TFrage::HoleWiederholerFragen(const CatalogueFrage& AFrage) const {
  std::string text;
  // Repeaters are found by the master's theme, not by its question ID.
  const auto* fragen = FEngine.Stammdaten().MeineWiederholer().Items().Find(AFrage.ThemaID());
  if (!fragen) return text;
  for (const auto* f : *fragen) {
    if (!text.empty()) text += ",";
    text += std::to_string(f->ID());
  }
  return text;
}

std::string TFrage::ErmittleAntwortMoeglichkeiten(const CatalogueFrage& AFrage,
                                                  const TFrageKontext& AFrageKontext) {
  const auto& typ = AFrage.AntwortTyp();
  const std::string& basisTyp = typ.BasisTyp();
  if (basisTyp == "Datenbank")
    return FEngine.GetAntwortAusDB(typ.SQLFeldName(), typ.Formatierung());
  if (basisTyp == "Auswahl definierter Antworten") return AuswahlOptionen(AFrage, AFrageKontext);
  if (basisTyp == "Individuell über Abhängigkeiten") {
    // The call needs this table as an argument, but only the returned text is used here.
    Moduls::Fragen::TAntwortOptionen tabelle;
    return FEngine.ErmittleAntworten(AFrage.ID(), 1, tabelle);
  }
  return {};
}

std::string TFrage::AuswahlOptionen(const CatalogueFrage& AFrage,
                                    const TFrageKontext& AFrageKontext) {
  std::string text;
  const auto* optionen = FEngine.Stammdaten().MeineAuswahlVonAntworten().Items().Find(AFrage.ID());
  if (!optionen) return text;
  // A unique question offers no option that another variant holds already.
  const auto vergeben = [&](const std::string& AWert) {
    bool vergeben = false;
    if (!AFrage.Eindeutig()) return vergeben;
    FEngine.FuerJedeVariante(AFrage.ID(), [&](const TFrageKontext& k) {
      // The added spaces make the comparison stop at the end of the value: "1 - Ja" blocks option
      // "1", while "12 - Nein" does not. The asking variant is left out so that its own choice
      // stays on offer, and a hit is kept when later variants do not match.
      if (!vergeben && k.Variante != AFrageKontext.Variante)
        vergeben = (k.GetAntwort() + " ").rfind(AWert + " ", 0) == 0;
    });
    return vergeben;
  };
  for (std::size_t i = 0; i < optionen->size(); ++i) {
    const auto& option = *(*optionen)[i];
    if (vergeben(option.Wert())) continue;
    text += option.Wert() + kTrenner + option.Bezeichnung();
    if (i + 1 < optionen->size()) text += "\r\n";
  }
  return text;
}

}  // namespace Qvz::Models::Frage

namespace Qvz::Models::Thema {
namespace {

// Both overloads of GetAsJason build their object here, so a theme has the same four fields
// whether it comes from the catalogue or from a context.
Json::TJson Objekt(int AID, const std::string& AName, const std::string& ANummer,
                   bool AWiederholbar) {
  Json::TJson o = Json::TJson::object();
  o["ID"] = std::to_string(AID);
  o["Name"] = AName;
  o["Nummer"] = ANummer;
  o["Wiederholbar"] = AWiederholbar ? "-1" : "0";
  return o;
}

}  // namespace

Json::TJson TThema::GetAsJason(const KDSStammDaten::TKDSStammdaten& AStammdaten, int AThemaID) {
  const auto& thema = AStammdaten.Themen().Items().Get(AThemaID);
  return Objekt(thema.ID(), thema.Bezeichnung(), thema.Nummer(), thema.Wiederholbar());
}

Json::TJson TThema::GetAsJason(const Statics::KatalogRecords::TFrageKontext& AFrageKontext) {
  const auto& thema = AFrageKontext.AdvancedThema();
  return Objekt(thema.ID(), thema.Bezeichnung(), thema.Nummer(), thema.Wiederholbar());
}

}  // namespace Qvz::Models::Thema
