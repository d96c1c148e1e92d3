// The walk through a chapter of the questionnaire: each operation is one scan of the ordered
// list that returns the first context the walk may stop at.
#include <algorithm>

#include "base/Text.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Moduls::Fragen {
namespace {

using namespace Models::CustomAntwortTypen;

// Ignores case and matches inside longer text, so one field can name several documentation times.
bool Enthaelt(const std::string& AText, const char* AWort) {
  return LowerCase(AText).find(LowerCase(AWort)) != std::string::npos;
}

// A template because sum rows and condition rows have different types; all it needs from a row is
// VorgabeFrageID.
template <class TListe>
bool NenntVorgabeFrage(const TListe& AIndex, int ABlockFrageID, int AFrageID) {
  const auto& zeilen = AIndex.Items().Get(ABlockFrageID);
  return std::any_of(zeilen.begin(), zeilen.end(),
                     [&](const auto* z) { return z->VorgabeFrageID() == AFrageID; });
}

}  // namespace

// The context's own catalogue takes precedence over the question's, and 0 stands for a context
// that has neither.
int TFragenMod::KatalogIDVon(const TFrageKontext& AKontext) const {
  if (AKontext.Katalog) return AKontext.Katalog->ID();
  return AKontext.Frage ? AKontext.Frage->KatalogID() : 0;
}

// One match between a switched-on time and the question's text is enough. With all three switches
// off no question passes, and neither does one whose text names none of the three words.
bool TFragenMod::PruefeDokuzeitpunktFilter(int AFrageID) const {
  const std::string& d = Stammdaten().Fragen().Items().Get(AFrageID).DokuZeitPunkt();
  return (FBeginn && Enthaelt(d, "Beginn")) || (FVerlauf && Enthaelt(d, "Verlauf")) ||
         (FEnde && Enthaelt(d, "Ende"));
}

// The test for Frage must come first, since the later tests dereference it. Whether the question
// is answered is left to IstOffen, so callers can combine the two.
bool TFragenMod::IstWaehlbar(const TFrageKontext& AKontext, int AKapitelID) const {
  return AKontext.Frage && IstKatalogAktiv(KatalogIDVon(AKontext)) && AKontext.GetSichtbar() &&
         AKontext.Frage->KapitelID() == AKapitelID && PruefeDokuzeitpunktFilter(AKontext.FrageID());
}

// For callers that need a context to exist; KontextDerErstenVariante returns null instead.
TFrageKontext& TFragenMod::GetKontextDerErstenVariante(int AFrageID) const {
  if (TFrageKontext* k = KontextDerErstenVariante(AFrageID)) return *k;
  return GetKontext(AFrageID, 1);  // the not-found error
}

// The first variant speaks for the whole question: once it is answered, an empty variant 2 is no
// longer offered. With FAlleFragen set, answers do not matter and the lookup is skipped.
bool TFragenMod::IstOffen(const TFrageKontext& AKontext) const {
  return FAlleFragen || GetKontextDerErstenVariante(AKontext.FrageID()).GetAntwort().empty();
}

// Unlike IstWaehlbar this does not compare the chapter, so a walk from topic to topic can stop in
// another chapter.
bool TFragenMod::IstInAnderemThema(const TFrageKontext& AKontext, int AThemenID) const {
  return AKontext.Frage && IstKatalogAktiv(KatalogIDVon(AKontext)) && AKontext.GetSichtbar() &&
         AKontext.Frage->ThemaID() != AThemenID && PruefeDokuzeitpunktFilter(AKontext.FrageID()) &&
         IstOffen(AKontext);
}

// Question 0 means no current position, so the scan starts at the head of the list.
TFrageKontext* TFragenMod::HoleNaechsteFrage(int AKapitelID, int AFrageID, int AVariante) const {
  const auto test = [&](const TFrageKontext& k) {
    return IstWaehlbar(k, AKapitelID) && IstOffen(k);
  };
  if (AFrageID == 0) return Suche(0, true, test);
  const TFrageKontext* aktuell = FindeKontext(AFrageID, AVariante);
  // When the current context has been deleted, its successor has moved up into its place. With the
  // deleted one at index 5, the forward scan therefore starts at 5 itself, while an existing
  // context at 5 is left behind by starting at 6.
  const int start =
      aktuell ? FListOfSortedKontexten.IndexOf(aktuell) + 1 : FIndexDesGeloeschtenKontext;
  return Suche(start, true, test);
}

TFrageKontext* TFragenMod::HoleVorherigeFrage(int AKapitelID, int AFrageID, int AVariante) const {
  const auto test = [&](const TFrageKontext& k) {
    return IstWaehlbar(k, AKapitelID) && IstOffen(k);
  };
  if (AFrageID == 0) return Suche(FListOfSortedKontexten.Count() - 1, false, test);
  const TFrageKontext* aktuell = FindeKontext(AFrageID, AVariante);
  // Going backward, the predecessor of a deleted context has kept its index, so both cases step
  // back by one.
  const int start =
      aktuell ? FListOfSortedKontexten.IndexOf(aktuell) - 1 : FIndexDesGeloeschtenKontext - 1;
  return Suche(start, false, test);
}

// Starts behind the question's first variant; whatever else of the current topic follows is passed
// over by the topic test, not by the start index. The chapter matters just for topic 0, where the
// walk begins with the chapter's first question.
TFrageKontext* TFragenMod::HoleNaechstesThema(int AKapitelID, int AThemenID, int AFrageID) const {
  if (AThemenID == 0) return HoleNaechsteFrage(AKapitelID, 0, 0);
  const int start = FListOfSortedKontexten.IndexOf(&GetKontextDerErstenVariante(AFrageID)) + 1;
  return Suche(start, true,
               [&](const TFrageKontext& k) { return IstInAnderemThema(k, AThemenID); });
}

// Mirrors HoleNaechstesThema, so it stops at the last suitable question of an earlier topic, not
// at that topic's first one.
TFrageKontext* TFragenMod::HoleVorherigesThema(int AKapitelID, int AThemenID, int AFrageID) const {
  if (AThemenID == 0) return HoleVorherigeFrage(AKapitelID, 0, 0);
  const int start = FListOfSortedKontexten.IndexOf(&GetKontextDerErstenVariante(AFrageID)) - 1;
  return Suche(start, false,
               [&](const TFrageKontext& k) { return IstInAnderemThema(k, AThemenID); });
}

// Leaves a block without visiting the rest of it: the scan begins behind the block's head and
// rejects the questions that belong to it. The head's context must exist.
TFrageKontext* TFragenMod::HoleFrageNachBlock(int AKapitelID, int AFrageID, int AVariante) const {
  const TFrageKontext& block = GetKontext(AFrageID, AVariante);
  const int start = FListOfSortedKontexten.IndexOf(&block) + 1;
  return Suche(start, true, [&](const TFrageKontext& k) {
    if (!IstWaehlbar(k, AKapitelID) || GehoertFrageZuFragenBlock(k, block)) return false;
    if (FAlleFragen) return true;
    // A question after the block is usually not repeated: without a context in the block's
    // variant its first variant decides.
    const TFrageKontext* offen = FindeKontext(k.FrageID(), AVariante);
    // For a block in variant 3, a later question that exists just in variant 1 is judged by its
    // variant 1 answer.
    if (!offen) offen = KontextDerErstenVariante(k.FrageID());
    return offen && offen->GetAntwort().empty();
  });
}

// Checks one context without scanning. Here the answer of the given variant itself counts, not
// that of the first variant as in IstOffen, so an empty variant 2 is found although variant 1 is
// answered.
TFrageKontext* TFragenMod::HoleMasterFrage(int AKapitelID, int AFrageID, int AVariante) const {
  TFrageKontext* k = FindeKontext(AFrageID, AVariante);
  if (k && IstWaehlbar(*k, AKapitelID) && (FAlleFragen || k->GetAntwort().empty())) return k;
  return nullptr;
}

// The scan includes the given context, so it is returned itself if it is selectable and open.
TFrageKontext* TFragenMod::HoleWiederholer(int AKapitelID, int AFrageID, int AVariante) const {
  const int start = FListOfSortedKontexten.IndexOf(&GetKontext(AFrageID, AVariante));
  return Suche(start, true,
               [&](const TFrageKontext& k) { return IstWaehlbar(k, AKapitelID) && IstOffen(k); });
}

// Scans backward for the head above a question: a master question for a non-summand in a
// repeatable topic, otherwise a sum or conditional question. Neither the documentation time nor an
// existing answer is tested, so an answered head is still found.
TFrageKontext* TFragenMod::HoleOberFrage(int AKapitelID, int AFrageID, int AVariante) const {
  const TFrageKontext& c = GetKontext(AFrageID, AVariante);
  const int start = FListOfSortedKontexten.IndexOf(&c) - 1;
  const bool imBlock = c.AdvancedThema().Wiederholbar() && c.Frage && !c.Frage->IstSummand();
  return Suche(start, false, [&](const TFrageKontext& k) {
    if (!k.Frage || !IstKatalogAktiv(KatalogIDVon(k)) || !k.GetSichtbar() ||
        k.Frage->KapitelID() != AKapitelID)
      return false;
    if (imBlock) return k.Frage->IstMasterFrage();
    const std::string_view basisTyp = k.AntwortTyp ? k.AntwortTyp->BasisTyp() : k.BasisTyp;
    return basisTyp == btSumme || basisTyp == btBedingung;
  });
}

// Membership depends on the kind of head: a sum owns its summands, a conditional answer the
// questions in its conditions, and a master question the repeated questions of its topic. Any
// other head has no block. Variants are not compared.
bool TFragenMod::GehoertFrageZuFragenBlock(const TFrageKontext& AFrageKontext,
                                           const TFrageKontext& ABlockKontext) const {
  if (!ABlockKontext.Frage) return false;
  const TFrage& block = *ABlockKontext.Frage;
  const int frageID = AFrageKontext.FrageID();
  const std::string_view basisTyp =
      ABlockKontext.AntwortTyp ? ABlockKontext.AntwortTyp->BasisTyp() : ABlockKontext.BasisTyp;
  if (basisTyp == btSumme)
    return NenntVorgabeFrage(Stammdaten().FragenUeberDieIchSummiere(), block.ID(), frageID);
  if (basisTyp == btBedingung)
    return NenntVorgabeFrage(Stammdaten().FragenDieMeineAntwortBedingen(), block.ID(), frageID);
  if (!block.IstMasterFrage()) return false;
  // This list is looked up by topic, whereas the two above are looked up by the head's question
  // id.
  const auto& fragen = Stammdaten().MeineWiederholer().Items().Get(block.ThemaID());
  return std::any_of(fragen.begin(), fragen.end(),
                     [&](const TFrage* f) { return f->ID() == frageID; });
}

}  // namespace Qvz::Moduls::Fragen
