#include "questionnaire/catalogue/indexes/MeineAuswahlVonAntworten.h"

#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Models::MeineAuswahlVonAntworten {
namespace {

using ClassHelper::Generics::CompareOrdinal;
using TAntwort = CustomAntworten::TAntwort;

// The part before the first " - ", all of it when there is none.
std::string WertTeil(const std::string& AText) {
  const std::size_t at = AText.find(" - ");
  return at == std::string::npos ? AText : AText.substr(0, at);
}

// The last answer for which the test holds, or none.
template <class Test>
const TAntwort* LetzterTreffer(const std::vector<const TAntwort*>* AListe, Test ATest) {
  const TAntwort* found = nullptr;
  if (AListe)
    for (const TAntwort* a : *AListe)
      if (ATest(*a)) found = a;
  return found;
}

}  // namespace

TMeineAuswahlVonAntworten::TMeineAuswahlVonAntworten(
    TKDSStammdaten* AOwner, const CustomFragenAntworten::TCustomFragenAntworten& AFragenAntworten,
    CustomAntworten::TCustomAntworten& AAntworten)
    : TSimpleKDSListe(AOwner), fFragenAntworten(AFragenAntworten), fAntworten(AAntworten) {
  LadeListe();
}

void TMeineAuswahlVonAntworten::LadeListe() {
  // The links name answers all over the answer table, so each answer is a cache miss.
  // Resolved first, in a pass of independent lookups, the misses overlap; the pass that
  // sorts then fetches each answer a few links ahead.
  using TLink = CustomFragenAntworten::TFrageAntwort;
  std::vector<std::pair<const TLink*, TAntwort*>> links;
  links.reserve(fFragenAntworten.Items().Count());
  for (const auto& L : fFragenAntworten.Items())
    links.emplace_back(&L, &fAntworten.Items().Get(L.AntwortID()));
  constexpr std::size_t kVoraus = 8;
  for (std::size_t n = 0; n < links.size(); ++n) {
    if (n + kVoraus < links.size()) __builtin_prefetch(links[n + kVoraus].second, 1);
    const TLink& L = *links[n].first;
    TAntwort& A = *links[n].second;
    // Shared by every question that links it: the last link processed leaves its value.
    A.SetSortierung(L.Sortierung());
    std::vector<const TAntwort*>& liste = fItems.GetOrAdd(L.FrageID());
    liste.push_back(&A);
    // One backward pass of adjacent swaps, always down to the front.
    for (std::size_t i = liste.size() - 1; i >= 1; --i) {
      const TAntwort* E = liste[i];
      const TAntwort* P = liste[i - 1];
      const bool vor = E->Sortierung() > 0 ? E->Sortierung() < P->Sortierung()
                                           : CompareOrdinal(E->Wert(), P->Wert()) < 0;
      if (vor) std::swap(liste[i], liste[i - 1]);
    }
    DoSendCountInfo();
  }
}

std::string TMeineAuswahlVonAntworten::GetBezeichnung(int AFrageID,
                                                      const std::string& AWert) const {
  const TAntwort* a =
      LetzterTreffer(fItems.Find(AFrageID), [&](const TAntwort& x) { return x.Wert() == AWert; });
  return a ? a->Bezeichnung() : std::string();
}

std::string TMeineAuswahlVonAntworten::GetIndividuellerWert(int AFrageID,
                                                            const std::string& AWert) const {
  const std::string wert = WertTeil(AWert);
  const TAntwort* a =
      LetzterTreffer(fItems.Find(AFrageID), [&](const TAntwort& x) { return x.Wert() == wert; });
  return a ? a->IndividuellerWert() : std::string();
}

std::string TMeineAuswahlVonAntworten::GetIndiBezeichnungByIndiWert(
    int AFrageID, const std::string& AIndiWert) const {
  const std::string wert = WertTeil(AIndiWert);
  const TAntwort* a = LetzterTreffer(
      fItems.Find(AFrageID), [&](const TAntwort& x) { return x.IndividuellerWert() == wert; });
  return a ? a->IndividuelleBezeichnung() : std::string();
}

std::string TMeineAuswahlVonAntworten::GetBerichtswenBerichtswesenAntwort(
    int AFrageID, const std::string& AWert) const {
  const TAntwort* a = LetzterTreffer(fItems.Find(AFrageID),
                                     [&](const TAntwort& x) { return x.Bezeichnung() == AWert; });
  return a ? a->BerichtswesenAntwort() : std::string();
}

}  // namespace Qvz::Models::MeineAuswahlVonAntworten
