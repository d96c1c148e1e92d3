#pragma once
// Small engines over small catalogues: a database from the schema and a seed, the master data
// over it, and an engine whose contexts the test makes question by question.
#include <memory>
#include <string>
#include <vector>

#include "questionnaire/KatalogFixture.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Testing::Engine {

using Katalog::Insert;
using Katalog::Q;
using Moduls::Fragen::TFragenMod;
using Statics::KatalogRecords::TFrageKontext;

inline std::string N(int AValue) { return std::to_string(AValue); }

inline std::string Kapitel(int AID, int ASortierung, const std::string& ABezeichnung = "") {
  return Insert("KatalogKapitel",
                {{"ID", N(AID)},
                 {"Bezeichnung", Q(ABezeichnung.empty() ? "Kapitel " + N(AID) : ABezeichnung)},
                 {"Sortierung", N(ASortierung)}});
}

inline std::string Thema(int AID, int ASortierung, bool AWiederholbar = false) {
  return Insert("KatalogThemen", {{"ID", N(AID)},
                                  {"Bezeichnung", Q("Thema " + N(AID))},
                                  {"Sortierung", N(ASortierung)},
                                  {"Wiederholbar", AWiederholbar ? "1" : "0"}});
}

struct TFrageZeile {
  int ID = 0;
  int KatalogID = 1;
  int KapitelID = 1;
  int ThemaID = 0;
  int AntwortTypID = 8;
  int Sortierung = 0;
  std::string DokuZeitPunkt = "Beginn, Verlauf, Ende";
  bool IstMasterFrage = false;
  std::string AntwortVorgabe = "";
};

inline std::string Frage(const TFrageZeile& F) {
  return Insert("KatalogFragen", {{"ID", N(F.ID)},
                                  {"KatalogID", N(F.KatalogID)},
                                  {"KapitelID", N(F.KapitelID)},
                                  {"ThemaID", N(F.ThemaID)},
                                  {"AntwortTypID", N(F.AntwortTypID)},
                                  {"Nummer", Q(N(F.ID))},
                                  {"FrageText", Q("Frage " + N(F.ID))},
                                  {"Sortierung", N(F.Sortierung)},
                                  {"DokuZeitPunkt", Q(F.DokuZeitPunkt)},
                                  {"IstMasterFrage", F.IstMasterFrage ? "1" : "0"},
                                  {"AntwortVorgabe", Q(F.AntwortVorgabe)}});
}

struct TRegelZeile {
  int ID = 0;
  int FrageID = 0;
  int VorgabeFrageID = 0;
  int TermNummer = 1;
  int Reihenfolge = 1;
  std::string Verknuepfung = "oder";
  std::string VergleichsOperator = "=";
  std::string Antwort = "1";
  int VergleichsFrageID = 0;
};

inline std::string Regel(const TRegelZeile& R) {
  return Insert("KatalogFragenAbhaengigkeiten", {{"ID", N(R.ID)},
                                                 {"FrageID", N(R.FrageID)},
                                                 {"VorgabeFrageID", N(R.VorgabeFrageID)},
                                                 {"TermNummer", N(R.TermNummer)},
                                                 {"Reihenfolge", N(R.Reihenfolge)},
                                                 {"Verknuepfung", Q(R.Verknuepfung)},
                                                 {"VergleichsOperator", Q(R.VergleichsOperator)},
                                                 {"Antwort", Q(R.Antwort)},
                                                 {"VergleichsFrageID", N(R.VergleichsFrageID)}});
}

// The catalogues 1 (patients) and 2 (facility), chapter 1 and the answer types of the
// catalogue tests, plus a "CheckBox" type 10 and type 117 whose answers keep their " - ".
inline std::string Grundkatalog() {
  return Katalog::Grundkatalog() +
         Insert("KatalogAntwortTypen", {{"ID", "10"},
                                        {"Bezeichnung", Q("Ja/Nein")},
                                        {"BasisTyp", Q("Auswahl definierter Antworten")},
                                        {"UnterTyp", Q("CheckBox")}}) +
         Insert("KatalogAntwortTypen",
                {{"ID", "117"}, {"Bezeichnung", Q("Ganz")}, {"BasisTyp", Q("Text")}});
}

// An engine over the seed's catalogue, active catalogues 1 and 2, all documentation times.
class TEngine {
 public:
  explicit TEngine(const std::string& ASeed) : FDB(ASeed) {
    FStammdaten = FDB.Lade();
    FEngine = std::make_unique<TFragenMod>(
        Data::TConnectionParams{"SQLite", FDB.Home().DatabasePath().string(),
                                Data::TDialectKind::SQLite},
        FStammdaten);
    FEngine->SetKatalogIDListe(",1,2,");
    FEngine->SetBeginn(true);
    FEngine->SetVerlauf(true);
    FEngine->SetEnde(true);
  }
  TFragenMod& operator*() { return *FEngine; }
  TFragenMod* operator->() { return FEngine.get(); }
  Katalog::TKatalogDB& DB() { return FDB; }
  const Models::KDSStammDaten::TKDSStammdaten& Stammdaten() const { return *FStammdaten; }

  // A registered context of the question in the variant, with an answer.
  TFrageKontext& Kontext(int AFrageID, int AVariante = 1, const std::string& AAntwort = "") {
    auto k = FEngine->ErstelleFrageKontext(FStammdaten->Fragen().Items().Get(AFrageID), AVariante);
    k->SetAntwort(AAntwort);
    return FEngine->RegistriereFrageKontext(std::move(k));
  }
  // Links every registered dependent with the contexts of its masters, every variant of a
  // master, and gives it the master data's rules.
  void Verknuepfe() {
    const auto& index = FStammdaten->FragenVonDenenIchAbhaenge().Items();
    for (const auto& k : FEngine->ListOfSortedKontexten()) {
      const auto* regeln = index.Find(k->FrageID());
      if (!regeln) continue;
      for (const auto* r : *regeln) {
        k->Abhaengigkeiten.push_back(r);
        FEngine->FuerJedeVariante(r->VorgabeFrageID(), [&](TFrageKontext& m) {
          k->AbhaengendeFrageRecords.push_back(&m);
          m.AbhaengigeFrageRecords.push_back(k.get());
        });
      }
    }
  }
  // Keys of the ordered list.
  std::vector<std::string> Reihenfolge() {
    std::vector<std::string> keys;
    for (const auto& k : FEngine->ListOfSortedKontexten()) keys.push_back(k->GetKey());
    return keys;
  }

 private:
  Katalog::TKatalogDB FDB;
  std::shared_ptr<const Models::KDSStammDaten::TKDSStammdaten> FStammdaten;
  std::unique_ptr<TFragenMod> FEngine;
};

}  // namespace Qvz::Testing::Engine
