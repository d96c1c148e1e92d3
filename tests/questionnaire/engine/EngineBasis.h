#pragma once
// What every engine of the engine tests has: a database from the schema and a seed, the
// master data over it, the engine set up over them, and contexts the test makes, links and
// lists question by question.
#include <memory>
#include <string>
#include <vector>

#include "questionnaire/KatalogFixture.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Testing::Engine {

using Statics::KatalogRecords::TFrageKontext;

// An engine of the kind TMod over the seed's catalogue, active catalogues 1 and 2, all
// documentation times.
template <class TMod>
class TEngineBasis {
 public:
  explicit TEngineBasis(const std::string& ASeed) : FDB(ASeed) {
    FStammdaten = FDB.Lade();
    FEngine =
        std::make_unique<TMod>(Data::TConnectionParams{"SQLite", FDB.Home().DatabasePath().string(),
                                                       Data::TDialectKind::SQLite},
                               FStammdaten);
    FEngine->SetKatalogIDListe(",1,2,");
    FEngine->SetBeginn(true);
    FEngine->SetVerlauf(true);
    FEngine->SetEnde(true);
  }
  TMod& operator*() { return *FEngine; }
  TMod* operator->() { return FEngine.get(); }
  Katalog::TKatalogDB& DB() { return FDB; }
  const Models::KDSStammDaten::TKDSStammdaten& Stammdaten() const { return *FStammdaten; }

  // A registered context of the question in the variant, with an answer.
  TFrageKontext& Kontext(int AFrageID, int AVariante = 1, const std::string& AAntwort = "") {
    return FEngine->RegistriereFrageKontext(NeuerKontext(AFrageID, AVariante, AAntwort));
  }
  // Links the dependent with the master both ways.
  static void Verbinde(TFrageKontext& AAbhaengig, TFrageKontext& AMaster) {
    AAbhaengig.AbhaengendeFrageRecords.push_back(&AMaster);
    AMaster.AbhaengigeFrageRecords.push_back(&AAbhaengig);
  }
  // Gives every registered dependent the master data's rules and links it with every variant
  // of each master.
  void Verknuepfe() {
    const auto& index = FStammdaten->FragenVonDenenIchAbhaenge().Items();
    for (const auto& k : FEngine->ListOfSortedKontexten()) {
      const auto* regeln = index.Find(k->FrageID());
      if (!regeln) continue;
      for (const auto* r : *regeln) {
        k->Abhaengigkeiten.push_back(r);
        FEngine->FuerJedeVariante(r->VorgabeFrageID(), [&](TFrageKontext& m) { Verbinde(*k, m); });
      }
    }
  }
  // Keys of the ordered list.
  std::vector<std::string> Reihenfolge() {
    std::vector<std::string> keys;
    for (const auto& k : FEngine->ListOfSortedKontexten()) keys.push_back(k->GetKey());
    return keys;
  }

 protected:
  // A context of the question in the variant, with an answer, not yet registered.
  std::unique_ptr<TFrageKontext> NeuerKontext(int AFrageID, int AVariante,
                                              const std::string& AAntwort) {
    auto k = FEngine->ErstelleFrageKontext(FStammdaten->Fragen().Items().Get(AFrageID), AVariante);
    k->SetAntwort(AAntwort);
    return k;
  }

 private:
  Katalog::TKatalogDB FDB;
  std::shared_ptr<const Models::KDSStammDaten::TKDSStammdaten> FStammdaten;
  std::unique_ptr<TMod> FEngine;
};

}  // namespace Qvz::Testing::Engine
