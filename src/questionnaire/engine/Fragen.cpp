#include "questionnaire/engine/Fragen.h"

#include <algorithm>
#include <string_view>

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "questionnaire/catalogue/CustomKDSListe.h"
#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Moduls::Fragen {
namespace {

std::string Key(int AFrageID, int AVariante) {
  return std::to_string(AFrageID) + "." + std::to_string(AVariante);
}

void Entferne(std::vector<TFrageKontext*>& AListe, const TFrageKontext* AKontext) {
  AListe.erase(std::remove(AListe.begin(), AListe.end(), AKontext), AListe.end());
}

}  // namespace

TFragenMod::TFragenMod(Data::TConnectionParams AConnectionParams,
                       std::shared_ptr<const TKDSStammdaten> AStammdaten)
    : FStammdaten(std::move(AStammdaten)), FConnectionParams(std::move(AConnectionParams)) {}

TFragenMod::~TFragenMod() {
  // Contexts refer to one another; none is reached once the dictionary is gone.
  FListOfFrageKontexten.clear();
}

const std::shared_ptr<Data::TADOConnection>& TFragenMod::Connection() {
  if (!FConnection) FConnection = Data::OpenConnection(FConnectionParams);
  return FConnection;
}

const TKDSStammdaten& TFragenMod::Stammdaten() const {
  if (!FStammdaten) throw Exception("Die Katalogstammdaten sind nicht geladen.");
  return *FStammdaten;
}

void TFragenMod::DoOnGetFrageKontext(int AFrageID, int AVariante,
                                     TFrageKontext*& FrageKontext) const {
  FrageKontext = FindeKontext(AFrageID, AVariante);
}

TFrageKontext* TFragenMod::FindeKontext(int AFrageID, int AVariante) const {
  return FListOfFrageKontexten.Find(AFrageID, AVariante);
}

TFrageKontext& TFragenMod::GetKontext(int AFrageID, int AVariante) const {
  if (TFrageKontext* k = FindeKontext(AFrageID, AVariante)) return *k;
  throw Models::CustomKDSListe::EEintragNichtGefunden(Key(AFrageID, AVariante));
}

void TFragenMod::DeleteAntwort(int AFrageID, int AVariante) {
  if (!FPatientenKDS) throw Exception("Die Antworten des Patienten sind nicht geladen.");
  FPatientenKDS->DeleteAntwort(FPatientID, FPatNr, AFrageID, AVariante);
}

void TFragenMod::DeleteFrageKontext(TFrageKontext* AFrageKontext) {
  if (!AFrageKontext) return;
  try {
    EntferneAusDictionary(*AFrageKontext);
    const auto loese = [AFrageKontext](TFrageKontext& k) {
      Entferne(k.AbhaengendeFrageRecords, AFrageKontext);
      Entferne(k.AbhaengigeFrageRecords, AFrageKontext);
    };
    for (const auto& k : FListOfSortedKontexten) loese(*k);
    for (const auto& k : FPlatzhalterKontexte) loese(*k);
    const int position = FListOfSortedKontexten.IndexOf(AFrageKontext);
    if (position >= 0) {
      FListOfSortedKontexten.Delete(position);
      if (position < FIndexDesGeloeschtenKontext) FIndexDesGeloeschtenKontext = position;
      return;
    }
    const auto p = std::find_if(FPlatzhalterKontexte.begin(), FPlatzhalterKontexte.end(),
                                [&](const auto& k) { return k.get() == AFrageKontext; });
    if (p != FPlatzhalterKontexte.end()) FPlatzhalterKontexte.erase(p);
  } catch (const std::exception&) {
    // Deleting is best effort; what could be removed is gone.
  }
}

std::string TFragenMod::DupliziereFrageKontext(const TFrageKontext& AFrageKontext, int AVariante) {
  auto kopie = AFrageKontext.DupliziereFrageKontext();
  kopie->Variante = AVariante;
  kopie->SetAntwort("");
  const std::string key = kopie->GetKey();
  RegistriereFrageKontext(std::move(kopie));
  return key;
}

void TFragenMod::TrageInDictionaryEin(TFrageKontext& AFrageKontext) {
  AFrageKontext.GetKey();  // a variant of 0 becomes 1
  // The dictionary refuses a second context under a key, like a keyed list.
  if (!FListOfFrageKontexten.Add(AFrageKontext.FrageID(), AFrageKontext.Variante, &AFrageKontext))
    throw EListError("Duplikate nicht zulässig");
}

void TFragenMod::EntferneAusDictionary(TFrageKontext& AFrageKontext) {
  FListOfFrageKontexten.Remove(AFrageKontext.FrageID(), AFrageKontext.Variante, &AFrageKontext);
}

TFrageKontext& TFragenMod::RegistriereFrageKontext(std::unique_ptr<TFrageKontext> AFrageKontext) {
  TFrageKontext& kontext = *AFrageKontext;
  TrageInDictionaryEin(kontext);
  OrdneFrageKapitelZu(kontext);
  FListOfSortedKontexten.AddSorted(std::move(AFrageKontext));
  return kontext;
}

TFrageKontext& TFragenMod::RegistrierePlatzhalter(std::unique_ptr<TFrageKontext> AFrageKontext) {
  TFrageKontext& kontext = *AFrageKontext;
  TrageInDictionaryEin(kontext);
  FPlatzhalterKontexte.push_back(std::move(AFrageKontext));
  return kontext;
}

void TFragenMod::OrdneFrageKapitelZu(TFrageKontext& AFrageKontext) {
  const int kapitelID = AFrageKontext.AdvancedKapitel().ID();
  auto& kapitel = FListOfAdvancedKapitel[kapitelID];
  if (!kapitel) {
    kapitel = std::make_unique<TAdvancedKapitel>();
    kapitel->Assign(AFrageKontext.AdvancedKapitel());
  }
  kapitel->AddPatientAntwortKey(AFrageKontext.GetKey());
}

void TFragenMod::SetKatalogIDListe(std::string AValue) {
  FKatalogIDListe = std::move(AValue);
  FAktiveKataloge.clear();
  std::size_t von = FKatalogIDListe.find(',');
  while (von != std::string::npos) {
    const std::size_t bis = FKatalogIDListe.find(',', von + 1);
    if (bis == std::string::npos) break;
    const std::string_view teil(FKatalogIDListe.data() + von + 1, bis - von - 1);
    // Only the number's own spelling matches, as in the text of the list ("01" does not).
    const auto id = TryStrToInt(teil);
    if (id && std::to_string(*id) == teil) FAktiveKataloge.push_back(*id);
    von = bis;
  }
}

bool TFragenMod::IstKatalogAktiv(int AKatalogID) const {
  return std::find(FAktiveKataloge.begin(), FAktiveKataloge.end(), AKatalogID) !=
         FAktiveKataloge.end();
}

std::vector<const TFrage*> TFragenMod::FragenInAnzeigeReihenfolge() const {
  // The keys are copied into the entries, so that the sort does not chase the records.
  struct TEintrag {
    const TFrage* Frage;
    const Models::CustomKapitel::TKapitel* Kapitel;
    int KapitelSortierung;
    int ThemaSortierung;
    int Sortierung;
    int ID;
  };
  std::vector<TEintrag> eintraege;
  eintraege.reserve(Stammdaten().Fragen().Items().Count());
  for (const TFrage& f : Stammdaten().Fragen().Items()) {
    const auto& kapitel = f.Kapitel();
    eintraege.push_back({&f, &kapitel, kapitel.Sortierung(),
                         f.ThemaID() < 1 ? f.Sortierung() : f.Thema().Sortierung(), f.Sortierung(),
                         f.ID()});
  }
  std::stable_sort(eintraege.begin(), eintraege.end(), [](const TEintrag& a, const TEintrag& b) {
    if (a.KapitelSortierung != b.KapitelSortierung)
      return a.KapitelSortierung < b.KapitelSortierung;
    if (a.Kapitel != b.Kapitel)
      if (const int n = ClassHelper::Generics::CompareOrdinal(a.Kapitel->Bezeichnung(),
                                                              b.Kapitel->Bezeichnung()))
        return n < 0;
    if (a.ThemaSortierung != b.ThemaSortierung) return a.ThemaSortierung < b.ThemaSortierung;
    if (a.Sortierung != b.Sortierung) return a.Sortierung < b.Sortierung;
    return a.ID < b.ID;
  });
  std::vector<const TFrage*> fragen;
  fragen.reserve(eintraege.size());
  for (const auto& e : eintraege) fragen.push_back(e.Frage);
  return fragen;
}

std::unique_ptr<TFrageKontext> TFragenMod::ErstelleFrageKontext(const TFrage& AFrage,
                                                                int AVariante) const {
  const auto& kapitel = AFrage.Kapitel();
  auto k = std::make_unique<TFrageKontext>();
  k->SetOnGetFrageKontext([this](int AFrageID, int AVar, TFrageKontext*& AKontext) {
    DoOnGetFrageKontext(AFrageID, AVar, AKontext);
  });
  k->SetSichtbar(true);
  k->SetReadOnly(true);
  k->Frage = &AFrage;
  k->Katalog = &AFrage.Katalog();
  if (AFrage.ThemaID() < 1) {
    k->AdvancedThema().SetSortierung(AFrage.Sortierung());
    k->AdvancedThema().SetID(0);
    k->AdvancedThema().SetWiederholbar(false);
  } else {
    k->AdvancedThema().Assign(AFrage.Thema());
  }
  k->AdvancedThema().KapitelID = kapitel.ID();
  k->AdvancedKapitel().Assign(kapitel);
  k->AdvancedKapitel().KatalogID = AFrage.KatalogID();
  k->Variante = AVariante;
  k->PatientID = FPatientID;
  k->PatNr = FPatNr;
  k->AntwortTyp = &AFrage.AntwortTyp();
  k->BasisTyp = k->AntwortTyp->BasisTyp();
  k->HatAbhaengigeFragen = AFrage.HatAbhaengigeFragen();
  k->IstAbhaengig = AFrage.IstAbhaengigeFrage();
  k->SetAufgeklappt(true);
  return k;
}

}  // namespace Qvz::Moduls::Fragen
