/*
 * Computes default answers keyed by export variable for one kind of catalogue. The constructor
 * first groups the master questions by topic, since expanding # wildcards reads these groups, and
 * then fills the map: a fixed entry, the entries of each question, and finally fill-ins for
 * certain variables. Later writes replace earlier ones, so the order of questions and their
 * alternatives decides the result.
 */
#include "questionnaire/catalogue/indexes/MeineVorgabeAntworten.h"

#include "base/Utf8.h"
#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/catalogue/structure/CustomKataloge.h"

namespace Qvz::Models::MeineVorgabeAntworten {
namespace {

using ClassHelper::Generics::AnsiUpperCase;
using ClassHelper::Generics::TStringHelper;

// Works from left to right and does not rescan inserted text. AFrom must not be empty, or the loop
// would not advance.
std::string ReplaceAll(const std::string& S, const std::string& AFrom, const std::string& ATo) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = S.find(AFrom, start);
    if (at == std::string::npos) break;
    out.append(S, start, at - start);
    out += ATo;
    start = at + AFrom.size();
  }
  out.append(S, start, std::string::npos);
  return out;
}

std::string ZweiStellen(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

}  // namespace

TMeineVorgabeAntworten::TMeineVorgabeAntworten(
    TKDSStammdaten* AOwner, bool AFuerEinrichtungen, const CustomFragen::TCustomFragen& AFragen,
    const MeineAuswahlVonAntworten::TMeineAuswahlVonAntworten& AMeineAuswahlVonAntworten,
    const MeineAlternativen::TMeineAlternativen& AMeineAlternativen)
    : TSimpleKDSListe(AOwner),
      FFragen(AFragen),
      FMeineAuswahlVonAntworten(AMeineAuswahlVonAntworten),
      FMeineAlternativen(AMeineAlternativen),
      fFuerEinrichtungen(AFuerEinrichtungen) {
  // Not filtered by kind of catalogue, so a topic's values can come from master questions of
  // either kind.
  for (const auto& Q : FFragen.Items()) {
    if (!Q.IstMasterFrage()) continue;
    FMasterFragenJeThema.GetOrAdd(Q.ThemaID()).push_back(&Q);
  }
  LadeListe();
}

std::string TMeineVorgabeAntworten::FuelleZweistelligMit0Auf(const std::string& AText) {
  // Counts characters, not bytes, so a single umlaut is padded too; empty text stays empty.
  return Utf8::Length(AText) == 1 ? "0" + AText : AText;
}

std::vector<std::string> TMeineVorgabeAntworten::GetAntwortenListeZuWiederholern(
    int AThemaID) const {
  std::vector<std::string> werte;
  const auto* master = FMasterFragenJeThema.Find(AThemaID);
  // A topic without master questions yields no values, so a # variable in it adds no entry.
  if (!master) return werte;
  for (const CustomFragen::TFrage* Q : *master) {
    const auto* antworten = FMeineAuswahlVonAntworten.Items().Find(Q->ID());
    if (!antworten)
      throw Exception("Für die Frage " + Q->Nummer() + " " + Q->FrageText() +
                      " müssen die möglichen Antworten DRINGEND definiert werden.");
    for (const auto* A : *antworten) werte.push_back(TStringHelper(A->Wert()).Uppercase());
  }
  return werte;
}

void TMeineVorgabeAntworten::LadeListe() {
  auto& map = FVorgabeAntwortenDictionary;
  // Set before the loop, so a question exported as TSNR replaces it, even with an empty default.
  map.AddOrSetValue("TSNR", "1");
  for (const auto& Q : FFragen.Items()) {
    if (Q.Katalog().FuerEinrichtungen() == fFuerEinrichtungen) {
      const std::string K = TStringHelper(AnsiUpperCase(Q.ExportBezeichnung())).Trim();
      const std::string& V = Q.AntwortVorgabe();
      // Double marks are tested before single ones, which would match them too: "X**" gives X01 to
      // X15, "X*" gives X1 to X15. A name with both * and # has only the * expanded.
      if (K.find("**") != std::string::npos) {
        for (int i = 1; i <= 15; ++i) map.AddOrSetValue(ReplaceAll(K, "**", ZweiStellen(i)), V);
      } else if (K.find('*') != std::string::npos) {
        for (int i = 1; i <= 15; ++i) map.AddOrSetValue(ReplaceAll(K, "*", std::to_string(i)), V);
      } else if (K.find("##") != std::string::npos) {
        // With master values A and 2, "Y##" becomes Y0A and Y02, while "Y#" below becomes YA and
        // Y2.
        for (const auto& s : GetAntwortenListeZuWiederholern(Q.ThemaID()))
          map.AddOrSetValue(ReplaceAll(K, "##", FuelleZweistelligMit0Auf(s)), V);
      } else if (K.find('#') != std::string::npos) {
        for (const auto& s : GetAntwortenListeZuWiederholern(Q.ThemaID()))
          map.AddOrSetValue(ReplaceAll(K, "#", s), V);
      } else {
        map.AddOrSetValue(K, V);
      }
      // Alternatives take over the question's default under their own names, in which wildcards
      // are not expanded.
      if (Q.HatAlternativen())
        if (const auto* alternativen = FMeineAlternativen.Items().Find(Q.ID()))
          for (const auto* A : *alternativen)
            map.AddOrSetValue(TStringHelper(AnsiUpperCase(A->ExportBezeichnung())).Trim(), V);
    }
    DoSendCountInfo();
  }
  // Fill-ins: added when absent, set when present but empty.
  const auto AddIfEmpty = [&](const std::string& AKey, const std::string& AValue) {
    const std::string* v = map.Find(AKey);
    if (!v || v->empty()) map.AddOrSetValue(AKey, AValue);
  };
  // These run after the loop so that a non-empty default from a question takes precedence. They
  // apply to both kinds of catalogue.
  AddIfEmpty("ZUVOR23", "99");
  for (const char* k : {"BW09A", "BW09B", "BW15B0301"}) AddIfEmpty(k, "0");
  for (const char* k : {"BW20", "BW25", "BW2702"}) AddIfEmpty(k, "F");
  AddIfEmpty("BW3702", "0");
  // Covers SUBCODE01 to SUBCODE15, padded like the names that ** produces.
  for (int i = 1; i <= 15; ++i) AddIfEmpty("SUBCODE" + ZweiStellen(i), "0");
  for (const char* k : {"MAINSUB1", "MAINSUB2"}) AddIfEmpty(k, "0");
  AddIfEmpty("BETDAU", "0");
}

}  // namespace Qvz::Models::MeineVorgabeAntworten
