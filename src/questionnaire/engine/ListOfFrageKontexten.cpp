/*
 * Maps a pair of question and variant number to a context through an open-addressed hash table
 * with linear probing, where a null context marks a free slot. Next to it runs an index of the
 * variant numbers from 2 up for each question, which Add and Remove keep in step with the slots
 * and NaechsteVariante steps through. Lookups by text parse the key and then take the same probe
 * as lookups by number. The table holds plain pointers and deletes no context.
 */
#include "questionnaire/engine/ListOfFrageKontexten.h"

#include <algorithm>
#include <charconv>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Moduls::Fragen {
namespace {

// The casts bring back the sign: a half of 0xFFFFFFFF reads as -1.
std::string KeyText(std::uint64_t AKey) {
  return std::to_string(static_cast<std::int32_t>(AKey >> 32)) + "." +
         std::to_string(static_cast<std::int32_t>(AKey & 0xFFFFFFFFu));
}

// The two numbers of a key text, only when the text is exactly what a context's key reads.
bool ParseKey(const std::string& AKey, int& AFrageID, int& AVariante) {
  const char* anfang = AKey.data();
  const char* ende = anfang + AKey.size();
  auto [p, ec] = std::from_chars(anfang, ende, AFrageID);
  if (ec != std::errc() || p == ende || *p != '.') return false;
  auto [q, ec2] = std::from_chars(p + 1, ende, AVariante);
  // "12.03" gets past this check as 12 and 3, but the text built from them is "12.3", so the
  // comparison below rejects it.
  if (ec2 != std::errc() || q != ende) return false;
  // Leading zeros or "-0" are no key texts.
  return std::to_string(AFrageID) + "." + std::to_string(AVariante) == AKey;
}

}  // namespace

// The pair is rebuilt in the iterator on each call, so a returned reference shows the new values
// after the next one.
const TListOfFrageKontexten::value_type& TListOfFrageKontexten::const_iterator::Paar() const {
  FPaar = {KeyText(FAt->Key), FAt->Kontext};
  return FPaar;
}

// The mask needs a table size that is a power of two, which Wachse keeps by starting at 64 and
// doubling.
std::size_t TListOfFrageKontexten::Slot(std::uint64_t AKey) const {
  return static_cast<std::size_t>((AKey * 0x9E3779B97F4A7C15ull) >> 32) & (FSlots.size() - 1);
}

// A miss returns the table size, which is also what the 0 for an empty table means. The probe ends
// because Add leaves free slots.
std::size_t TListOfFrageKontexten::Suche(std::uint64_t AKey) const {
  if (FSlots.empty()) return 0;
  for (std::size_t i = Slot(AKey);; i = (i + 1) & (FSlots.size() - 1)) {
    if (!FSlots[i].Kontext) return FSlots.size();
    if (FSlots[i].Key == AKey) return i;
  }
}

TFrageKontext* TListOfFrageKontexten::Find(int AFrageID, int AVariante) const {
  const std::size_t at = Suche(Pack(AFrageID, AVariante));
  return at < FSlots.size() ? FSlots[at].Kontext : nullptr;
}

void TListOfFrageKontexten::Wachse() {
  std::vector<TSlot> alt = std::move(FSlots);
  FSlots.assign(alt.empty() ? 64 : alt.size() * 2, TSlot{});
  for (const TSlot& s : alt) {
    if (!s.Kontext) continue;
    std::size_t i = Slot(s.Key);
    while (FSlots[i].Kontext) i = (i + 1) & (FSlots.size() - 1);
    FSlots[i] = s;
  }
}

// Returns false and keeps the old entry when the key is taken. With 64 slots the 48th entry still
// fits; the 49th doubles the table first, which invalidates iterators.
bool TListOfFrageKontexten::Add(int AFrageID, int AVariante, TFrageKontext* AKontext) {
  // At most three quarters full, so that a probe ends soon.
  if ((FAnzahl + 1) * 4 > FSlots.size() * 3) Wachse();
  const std::uint64_t key = Pack(AFrageID, AVariante);
  std::size_t i = Slot(key);
  for (; FSlots[i].Kontext; i = (i + 1) & (FSlots.size() - 1))
    if (FSlots[i].Key == key) return false;
  FSlots[i] = {key, AKontext};
  ++FAnzahl;
  if (AVariante >= 2) {
    auto& weitere = FWeitereVarianten[AFrageID];
    // After 2 and 5, adding 3 clears the flag; the sorting waits for NaechsteVariante.
    if (!weitere.Varianten.empty() && AVariante < weitere.Varianten.back())
      weitere.Sortiert = false;
    weitere.Varianten.push_back(AVariante);
  }
  return true;
}

// Removes only when the key holds this very context.
bool TListOfFrageKontexten::Remove(int AFrageID, int AVariante, const TFrageKontext* AKontext) {
  std::size_t i = Suche(Pack(AFrageID, AVariante));
  if (i >= FSlots.size() || FSlots[i].Kontext != AKontext) return false;
  // Backward shift: later entries of the same probe run move up into the gap.
  const std::size_t maske = FSlots.size() - 1;
  // Simply emptying the slot would cut off entries further along the run, as Suche stops at a free
  // slot. With the gap at 10 and an entry at 12, a home of 9 moves it (3 >= 2), a home of 11
  // leaves it (1 < 2).
  for (std::size_t j = (i + 1) & maske; FSlots[j].Kontext; j = (j + 1) & maske) {
    const std::size_t heim = Slot(FSlots[j].Key);
    // The entry at j may fill the gap at i when its home does not lie in (i, j].
    if (((j - heim) & maske) >= ((j - i) & maske)) {
      FSlots[i] = FSlots[j];
      i = j;
    }
  }
  FSlots[i] = TSlot{};
  --FAnzahl;
  if (AVariante >= 2) {
    const auto it = FWeitereVarianten.find(AFrageID);
    auto& varianten = it->second.Varianten;
    // Erasing keeps the order, so the sorted flag stays valid.
    varianten.erase(std::find(varianten.begin(), varianten.end(), AVariante));
    if (varianten.empty()) FWeitereVarianten.erase(it);
  }
  return true;
}

void TListOfFrageKontexten::clear() {
  FSlots.clear();
  FAnzahl = 0;
  FWeitereVarianten.clear();
}

// Gives the next higher variant, or 0 at the end: with 1, 2 and 5 stored, 0 leads to 1, 2 to 5,
// and 5 to 0.
int TListOfFrageKontexten::NaechsteVariante(int AFrageID, int AVariante) const {
  if (AVariante < 1 && Find(AFrageID, 1)) return 1;
  const auto it = FWeitereVarianten.find(AFrageID);
  if (it == FWeitereVarianten.end()) return 0;
  auto& weitere = it->second;
  if (!weitere.Sortiert) {
    std::sort(weitere.Varianten.begin(), weitere.Varianten.end());
    weitere.Sortiert = true;
  }
  const auto naechste =
      std::upper_bound(weitere.Varianten.begin(), weitere.Varianten.end(), AVariante);
  return naechste == weitere.Varianten.end() ? 0 : *naechste;
}

TListOfFrageKontexten::const_iterator TListOfFrageKontexten::find(const std::string& AKey) const {
  int frage = 0, variante = 0;
  if (!ParseKey(AKey, frage, variante)) return end();
  const std::size_t at = Suche(Pack(frage, variante));
  if (at >= FSlots.size()) return end();
  return {FSlots.data() + at, FSlots.data() + FSlots.size()};
}

TFrageKontext* TListOfFrageKontexten::at(const std::string& AKey) const {
  const auto it = find(AKey);
  if (it == end()) throw Models::CustomKDSListe::EEintragNichtGefunden(AKey);
  return it->second;
}

}  // namespace Qvz::Moduls::Fragen
