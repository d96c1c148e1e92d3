// Repeated blocks: the questions of a repeatable topic, answered once per variant. A variant is
// copied from the one before it, removed from memory or from the database, stored when its
// master is first answered, and completed while the engine is built.
#include <algorithm>
#include <optional>
#include <utility>

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "data/Transaktion.h"
#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Moduls::Fragen {
namespace {

// The deletion marker before a block is removed: positions from here on are not recorded.
constexpr int kKeinGeloeschterKontext = 5000;

const std::vector<const TFrage*>& Block(const TKDSStammdaten& AStammdaten, int AThemenID) {
  return AStammdaten.MeineWiederholer().Items().Get(AThemenID);
}

bool GleichesThema(const TFrageKontext& A, const TFrageKontext& B) {
  return A.Frage && B.Frage && A.Frage->ThemaID() == B.Frage->ThemaID();
}

void FuegeHinzu(std::vector<TFrageKontext*>& AListe, TFrageKontext* AKontext) {
  if (std::find(AListe.begin(), AListe.end(), AKontext) == AListe.end()) AListe.push_back(AKontext);
}

// A new variant among a dependent's masters, behind the master's lower variants, as a build
// lists them.
void FuegeVarianteEin(std::vector<TFrageKontext*>& AMaster, TFrageKontext* AVariante) {
  if (std::find(AMaster.begin(), AMaster.end(), AVariante) != AMaster.end()) return;
  auto hinter = AMaster.end();
  for (auto it = AMaster.begin(); it != AMaster.end(); ++it)
    if ((*it)->FrageID() == AVariante->FrageID() && (*it)->Variante < AVariante->Variante)
      hinter = it + 1;
  AMaster.insert(hinter, AVariante);
}

// Several writes of one block: all or none reach the table, and the store's cache stays in
// step with it when they fail.
template <class Schreibe>
void SchreibeBlock(Data::TADOConnection& AConnection, TPatientenKDS& AKDS,
                   const std::vector<std::string>& AKeys, Schreibe ASchreibe) {
  auto& cache = AKDS.Antworten();
  std::vector<std::pair<std::string, std::optional<Models::PatientenKDS::TPatientenAntwort>>>
      vorher;
  for (const auto& key : AKeys) {
    const auto it = cache.find(key);
    vorher.emplace_back(key, it == cache.end() ? std::nullopt : std::optional(it->second));
  }
  std::optional<Data::TTransaktion> transaktion;
  if (!AConnection.InTransaction()) transaktion.emplace(AConnection);
  try {
    ASchreibe();
    if (transaktion) transaktion->Commit();
  } catch (...) {
    for (auto& [key, antwort] : vorher) {
      if (antwort)
        cache[key] = *antwort;
      else
        cache.erase(key);
    }
    throw;
  }
}

}  // namespace

void TFragenMod::DupliziereWiederholerBlock(int AThemenID, int AVariante) {
  std::vector<const TFrageKontext*> quellen;
  for (const TFrage* q : Block(Stammdaten(), AThemenID)) {
    const TFrageKontext* quelle = FindeKontext(q->ID(), AVariante - 1);
    if (!quelle) continue;
    // Refused before anything is copied, so that no half block stays behind.
    if (FindeKontext(q->ID(), AVariante)) throw EListError("Duplikate nicht zulässig");
    quellen.push_back(quelle);
  }
  std::vector<std::pair<const TFrageKontext*, TFrageKontext*>> kopien;
  for (const TFrageKontext* quelle : quellen) {
    DupliziereFrageKontext(*quelle, AVariante);
    kopien.emplace_back(quelle, &GetKontext(quelle->FrageID(), AVariante));
  }
  try {
    // Links within the block go to the new variant; links to other topics stay, and those
    // masters inform the copy as they inform the variant it was copied from.
    std::vector<std::pair<std::vector<TFrageKontext*>, std::vector<TFrageKontext*>>> links;
    for (const auto& [quelle, c] : kopien) {
      auto abhaengige = c->AbhaengigeFrageRecords;
      auto masters = c->AbhaengendeFrageRecords;
      for (auto* liste : {&abhaengige, &masters})
        for (TFrageKontext*& e : *liste)
          if (GleichesThema(*e, *c)) e = &GetKontext(e->FrageID(), c->Variante);
      links.emplace_back(std::move(abhaengige), std::move(masters));
    }
    for (std::size_t i = 0; i < kopien.size(); ++i) {
      auto [quelle, c] = kopien[i];
      c->AbhaengigeFrageRecords = std::move(links[i].first);
      c->AbhaengendeFrageRecords = std::move(links[i].second);
      for (TFrageKontext* m : c->AbhaengendeFrageRecords) {
        const auto& informiert = m->AbhaengigeFrageRecords;
        if (!GleichesThema(*m, *c) &&
            std::find(informiert.begin(), informiert.end(), quelle) != informiert.end())
          FuegeHinzu(m->AbhaengigeFrageRecords, c);
      }
      // A dependent outside any block reads every variant of its master, the copy too.
      for (TFrageKontext* d : c->AbhaengigeFrageRecords)
        if (!GleichesThema(*d, *c) && !d->AdvancedThema().Wiederholbar())
          FuegeVarianteEin(d->AbhaengendeFrageRecords, c);
    }
  } catch (...) {
    const int marker = FIndexDesGeloeschtenKontext;
    for (const auto& kopie : kopien) DeleteFrageKontext(kopie.second);
    FIndexDesGeloeschtenKontext = marker;
    throw;
  }
}

void TFragenMod::LoescheWiederholerBlockAusListOfFrageKontexte(int AThemenID, int AVariante) {
  const auto& block = Block(Stammdaten(), AThemenID);
  FIndexDesGeloeschtenKontext = kKeinGeloeschterKontext;
  for (const TFrage* q : block)
    if (TFrageKontext* k = FindeKontext(q->ID(), AVariante)) DeleteFrageKontext(k);
}

void TFragenMod::LoescheWiederholerBlockAusDB(const std::string& APatientID, int AVariante,
                                              const TFrageKontext& AFrageKontext) {
  const int patientID = StrToInt(APatientID);
  TPatientenKDS& kds = PatientenKDSGeladen();
  std::vector<int> fragen;
  std::vector<std::string> keys;
  for (const TFrage* q : Block(Stammdaten(), AFrageKontext.Frage->ThemaID())) {
    if (!FindeKontext(q->ID(), AVariante)) continue;
    fragen.push_back(q->ID());
    keys.push_back(TPatientenKDS::Key(q->ID(), AVariante));
  }
  SchreibeBlock(*Connection(), kds, keys, [&] {
    for (int frageID : fragen) kds.DeleteAntwort(patientID, "", frageID, AVariante);
  });
}

void TFragenMod::SpeichereWiederholerBlockInDB(const std::string& AAntwort,
                                               const std::string& APatientID, int AVariante,
                                               const TFrageKontext& AFrageKontext) {
  const int patientID = StrToInt(APatientID);
  TPatientenKDS& kds = PatientenKDSGeladen();
  std::vector<int> leere;
  std::vector<std::string> keys{TPatientenKDS::Key(AFrageKontext.FrageID(), AVariante)};
  for (const TFrage* q : Block(Stammdaten(), AFrageKontext.Frage->ThemaID())) {
    const std::string key = TPatientenKDS::Key(q->ID(), AVariante);
    // An answer stored already is kept: the empty text only fills what has no row yet.
    if (q->ID() == AFrageKontext.FrageID() || !FindeKontext(q->ID(), AVariante) ||
        kds.Antworten().contains(key))
      continue;
    leere.push_back(q->ID());
    keys.push_back(key);
  }
  SchreibeBlock(*Connection(), kds, keys, [&] {
    kds.SpeichereAntwort(patientID, "", AFrageKontext.FrageID(), AVariante, AAntwort);
    for (int frageID : leere) kds.SpeichereAntwort(patientID, "", frageID, AVariante, "");
  });
}

void TFragenMod::FuelleLueckenInWiederholern() {
  // The contact rules read the database; they are asked once for the whole walk.
  std::optional<bool> kontakte, einzelwert;
  const auto setzeZaehlung = [&](TFrageKontext& AKontext) {
    if (!kontakte) kontakte = WerdenKontakteAutomatischGezaehlt();
    AKontext.WerdenKontakteAutomatischGezaehlt = *kontakte;
    if (!*kontakte) return;
    if (!einzelwert)
      einzelwert = WirdEinzelwertAutomatischGezaehlt(FPatientID, FPatNr, FMandantID, FMandantSQLID);
    AKontext.SetWirdEinzelwertAutomatischGezaehlt(*einzelwert);
  };
  std::vector<int> varianten;
  for (const auto& [themaID, fragen] : Stammdaten().MeineWiederholer().Items()) {
    const auto aktiv = [&](const TFrage* q) { return IstKatalogAktiv(q->KatalogID()); };
    // Every variant that one of the block's questions holds, also after a deleted one.
    varianten.clear();
    for (const TFrage* q : fragen)
      if (aktiv(q))
        FuerJedeVariante(q->ID(), [&](const TFrageKontext& k) { varianten.push_back(k.Variante); });
    std::sort(varianten.begin(), varianten.end());
    varianten.erase(std::unique(varianten.begin(), varianten.end()), varianten.end());
    for (int n : varianten) {
      for (const TFrage* q : fragen) {
        if (!aktiv(q) || FindeKontext(q->ID(), n)) continue;
        auto k = ErstelleFrageKontext(*q, n);
        if (q->AntwortTyp().SQLFeldName() == "Kontaktzahl") setzeZaehlung(*k);
        RegistriereFrageKontext(std::move(k));
      }
    }
  }
}

int TFragenMod::ErmittleAnzahlDerVarianten(int AFrageID) const {
  const auto anzahl = std::count_if(FListOfSortedKontexten.begin(), FListOfSortedKontexten.end(),
                                    [AFrageID](const auto& k) { return k->FrageID() == AFrageID; });
  if (anzahl == 0)
    throw Models::CustomKDSListe::EEintragNichtGefunden(TPatientenKDS::Key(AFrageID, 1));
  return static_cast<int>(anzahl);
}

}  // namespace Qvz::Moduls::Fragen
