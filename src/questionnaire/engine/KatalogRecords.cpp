/*
 * Keeps the state of question contexts and of the chapter and topic records they carry. A chapter
 * files context keys in insertion order and finds them by scan or, once there are many, through a
 * hash index that can be rebuilt from the list at any time. A context splits the value off its
 * answer text, reaches other contexts through the callback and variant list set on it, and can be
 * copied as the start of a further variant. Contexts refer to questions, catalogues and one
 * another by plain pointers and own none of them.
 */
#include "questionnaire/engine/KatalogRecords.h"

#include <algorithm>

#include "questionnaire/engine/ListOfFrageKontexten.h"

namespace Qvz::Statics::KatalogRecords {
namespace {

constexpr std::string_view kTrenner = " - ";
// Answers of this type keep their " - " as part of the value.
constexpr int kAntwortTypOhneWertTeil = 117;

// Without leading and trailing characters up to U+0020.
std::string_view Getrimmt(std::string_view AText) {
  // Without the cast, bytes of UTF-8 umlauts would be negative where char is signed and would be
  // trimmed as well.
  while (!AText.empty() && static_cast<unsigned char>(AText.front()) <= 0x20)
    AText.remove_prefix(1);
  while (!AText.empty() && static_cast<unsigned char>(AText.back()) <= 0x20) AText.remove_suffix(1);
  return AText;
}

// Below this many keys a scan is as quick as the index.
constexpr std::size_t kKeysOhneIndex = 16;

}  // namespace

// Open addressing with linear probing. The size stays a power of two so that the mask can replace
// a modulo, and it must exceed the number of keys, or a probe would find no free slot to stop at.
void TAdvancedKapitel::TKeys::BaueIndex(std::size_t AGroesse) {
  std::size_t groesse = 64;
  while (groesse < AGroesse) groesse *= 2;
  Index.assign(groesse, 0);
  for (std::size_t k = 0; k < Liste.size(); ++k) {
    std::size_t i = std::hash<std::string>()(Liste[k]) & (groesse - 1);
    while (Index[i] != 0) i = (i + 1) & (groesse - 1);
    // Zero marks a free slot, hence the position plus one.
    Index[i] = static_cast<std::uint32_t>(k + 1);
  }
}

const std::vector<std::string>& TAdvancedKapitel::Antworten() const {
  static const std::vector<std::string> keine;
  return fAntworten ? fAntworten->Liste : keine;
}

int TAdvancedKapitel::AddPatientAntwortKey(const std::string& AKey) {
  if (!fAntworten) fAntworten = std::make_unique<TKeys>();
  auto& liste = fAntworten->Liste;
  auto& index = fAntworten->Index;
  // The index is empty whenever this branch runs, so the push need not update it. The 17th key
  // finds no index and asks for 17 * 4 = 68 slots, which gives 128.
  if (liste.size() < kKeysOhneIndex) {
    const auto it = std::find(liste.begin(), liste.end(), AKey);
    if (it != liste.end()) return static_cast<int>(it - liste.begin());
    liste.push_back(AKey);
    return static_cast<int>(liste.size()) - 1;
  }
  // At most half full, so that a probe ends soon.
  if (index.size() < (liste.size() + 1) * 2) fAntworten->BaueIndex((liste.size() + 1) * 4);
  const std::size_t maske = index.size() - 1;
  std::size_t i = std::hash<std::string>()(AKey) & maske;
  for (; index[i] != 0; i = (i + 1) & maske)
    if (liste[index[i] - 1] == AKey) return static_cast<int>(index[i]) - 1;
  liste.push_back(AKey);
  // The probe stopped at this free slot, and the list's new size is the key's position plus one.
  index[i] = static_cast<std::uint32_t>(liste.size());
  return static_cast<int>(liste.size()) - 1;
}

void TAdvancedKapitel::DeletePatientAntwortKey(const std::string& AKey) {
  if (!fAntworten) return;
  auto& liste = fAntworten->Liste;
  const auto it = std::find(liste.begin(), liste.end(), AKey);
  if (it == liste.end()) return;
  liste.erase(it);
  // Erasing moves every later key down by one, so the stored positions no longer fit; the next add
  // to a long list rebuilds them.
  fAntworten->Index.clear();
}

void TAdvancedKapitel::Assign(const Models::CustomKapitel::TKapitel& AKapitel) {
  TKapitel::Assign(AKapitel);
  if (const auto* k = dynamic_cast<const TAdvancedKapitel*>(&AKapitel)) {
    // The index stays empty in the copy and is built again on demand.
    fAntworten = k->fAntworten ? std::make_unique<TKeys>(TKeys{k->fAntworten->Liste, {}}) : nullptr;
    KatalogID = k->KatalogID;
  }
}

void TAdvancedThema::Assign(const Models::CustomThemen::TThema& AThema) {
  TThema::Assign(AThema);
  if (const auto* t = dynamic_cast<const TAdvancedThema*>(&AThema)) {
    FrageID = t->FrageID;
    KapitelID = t->KapitelID;
  }
}

TFrageKontext::TFrageKontext() = default;
TFrageKontext::~TFrageKontext() = default;

std::string TFrageKontext::GetKey() {
  if (Variante == 0) Variante = 1;
  return std::to_string(FrageID()) + "." + std::to_string(Variante);
}

std::string TFrageKontext::GetWertFromAntwort() const { return std::string(WertTeilDerAntwort()); }

std::string TFrageKontext::GetWertFromAntwortVorgabe(const std::string& AText) {
  return std::string(WertTeil(AText));
}

std::string_view TFrageKontext::WertTeil(std::string_view AText) {
  const auto at = AText.find(kTrenner);
  // "3 - Ja - stark" gives "3"; a text without the separator comes back untrimmed. The view points
  // into the caller's text.
  return at == std::string_view::npos ? AText : Getrimmt(AText.substr(0, at));
}

std::string_view TFrageKontext::WertTeilDerAntwort() const {
  if (AntwortTyp && AntwortTyp->ID() == kAntwortTypOhneWertTeil) return fAntwort;
  return WertTeil(fAntwort);
}

TFrageKontext* TFrageKontext::GetKontext(int AFrageID, int AVariante) const {
  TFrageKontext* kontext = nullptr;
  if (fOnGetFrageKontext) fOnGetFrageKontext(AFrageID, AVariante, kontext);
  return kontext;
}

int TFrageKontext::NaechsteVariante(int AFrageID, int AVariante) const {
  return fKontextVarianten ? fKontextVarianten->NaechsteVariante(AFrageID, AVariante) : 0;
}

// The copy still has the source's variant and links, so the caller must set the new variant and
// redirect links within a block. Answers, counting flags, build stamps and list membership start
// fresh.
std::unique_ptr<TFrageKontext> TFrageKontext::DupliziereFrageKontext() const {
  auto k = std::make_unique<TFrageKontext>();
  k->fOnGetFrageKontext = fOnGetFrageKontext;
  k->fKontextVarianten = fKontextVarianten;
  k->fReadOnly = fReadOnly;
  k->fSichtbar = fSichtbar;
  k->HatAbhaengigeFragen = HatAbhaengigeFragen;
  k->IstAbhaengig = IstAbhaengig;
  k->Frage = Frage;
  k->Katalog = Katalog;
  k->AntwortTyp = AntwortTyp;
  k->Variante = Variante;
  k->PatientID = PatientID;
  k->PatNr = PatNr;
  k->Modified = Modified;
  k->BasisTyp = BasisTyp;
  k->fAufgeklappt = fAufgeklappt;
  k->AbhaengigeFrageRecords = AbhaengigeFrageRecords;
  k->AbhaengendeFrageRecords = AbhaengendeFrageRecords;
  k->Abhaengigkeiten = Abhaengigkeiten;
  k->fAdvancedThema.Assign(fAdvancedThema);
  k->fAdvancedKapitel.Assign(fAdvancedKapitel);
  return k;
}

int TFrageKontext::GetSortierung() const {
  // Sort value 250 in variant 2 gives 20250, so variants stay grouped while sort values are below
  // 10000.
  return Frage ? Frage->Sortierung() + Variante * 10000 : 0;
}

// A master question linked in three variants counts once, through its first.
int TFrageKontext::GetAnzahlAbhaengigkeitenMitVarianteEins() const {
  return static_cast<int>(std::count_if(AbhaengendeFrageRecords.begin(),
                                        AbhaengendeFrageRecords.end(),
                                        [](const TFrageKontext* k) { return k->Variante == 1; }));
}

void TFrageKontext::SetPlatzhalter(const TFrage& AFrage, const TKatalog& AKatalog,
                                   const TAntwortTyp& AAntwortTyp) {
  Frage = &AFrage;
  Katalog = &AKatalog;
  AntwortTyp = &AAntwortTyp;
  fPlatzhalter = true;
}

}  // namespace Qvz::Statics::KatalogRecords
