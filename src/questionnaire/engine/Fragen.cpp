/*
 * Creates, files and removes the question contexts of one engine. ErstelleFrageKontext fills a
 * context from the master data; RegistriereFrageKontext then enters it in the key dictionary, its
 * chapter and the ordered list, whereas RegistrierePlatzhalter uses the dictionary and a separate
 * store. The dictionary holds bare pointers to objects owned by the ordered list or that store, so
 * deletion clears dictionary and links before the owner lets go. Patient ID and number are copied
 * into a context on creation and must be set by then.
 */
#include "questionnaire/engine/Fragen.h"

#include <algorithm>
#include <string_view>

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Moduls::Fragen {
namespace {

std::string Key(int AFrageID, int AVariante) {
  return std::to_string(AFrageID) + "." + std::to_string(AVariante);
}

// Drops every occurrence of the pointer and keeps the order of the rest; the context itself is not
// freed here.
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

// The result refers to the member, so a caller that keeps its own copy goes on holding the old
// session after a reconnect.
const std::shared_ptr<Data::TADOConnection>& TFragenMod::Connection() {
  // A broken session (its database file was replaced, say) is opened anew.
  if (!FConnection || FConnection->Broken()) FConnection = Data::OpenConnection(FConnectionParams);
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
  // The error carries the key as text, such as "12.2" for question 12 in variant 2.
  throw Models::CustomKDSListe::EEintragNichtGefunden(Key(AFrageID, AVariante));
}

TFrageKontext* TFragenMod::KontextDerErstenVariante(int AFrageID) const {
  if (TFrageKontext* k = FindeKontext(AFrageID, 1)) return k;
  // Asks for the lowest variant above 1: with variants 3 and 5 left, the context of variant 3 is
  // returned.
  const int v = NaechsteVariante(AFrageID, 1);
  return v != 0 ? FindeKontext(AFrageID, v) : nullptr;
}

void TFragenMod::DeleteAntwort(int AFrageID, int AVariante) {
  if (!FPatientenKDS) throw Exception("Die Antworten des Patienten sind nicht geladen.");
  // Addresses the store by the engine's own patient; the context and the answer it holds stay as
  // they are.
  FPatientenKDS->DeleteAntwort(FPatientID, FPatNr, AFrageID, AVariante);
}

void TFragenMod::DeleteFrageKontext(TFrageKontext* AFrageKontext) {
  if (!AFrageKontext) return;
  try {
    // Goes first because the key is read from the context, which has to be alive for that.
    EntferneAusDictionary(*AFrageKontext);
    const auto loese = [AFrageKontext](TFrageKontext& k) {
      Entferne(k.AbhaengendeFrageRecords, AFrageKontext);
      Entferne(k.AbhaengigeFrageRecords, AFrageKontext);
    };
    // Both owners are walked, since a placeholder can be linked with the context just like a
    // listed one.
    for (const auto& k : FListOfSortedKontexten) loese(*k);
    for (const auto& k : FPlatzhalterKontexte) loese(*k);
    const int position = FListOfSortedKontexten.IndexOf(AFrageKontext);
    if (position >= 0) {
      FListOfSortedKontexten.Delete(position);
      // Keeps the smallest position deleted so far: from 10, deleting at 4 gives 4, and deleting
      // at 12 changes nothing. The field starts at 0, so it records a position only after a caller
      // has set it higher.
      if (position < FIndexDesGeloeschtenKontext) FIndexDesGeloeschtenKontext = position;
      return;
    }
    // Reached only by a context outside the ordered list; erasing the entry destroys the context.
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
  // Read after the variant is set and before the move, which leaves the local pointer null.
  const std::string key = kopie->GetKey();
  RegistriereFrageKontext(std::move(kopie));
  return key;
}

void TFragenMod::TrageInDictionaryEin(TFrageKontext& AFrageKontext) {
  if (AFrageKontext.Variante == 0) AFrageKontext.Variante = 1;  // as the key has it
  // The dictionary refuses a second context under a key, like a keyed list.
  if (!FListOfFrageKontexten.Add(AFrageKontext.FrageID(), AFrageKontext.Variante, &AFrageKontext))
    throw EListError("Duplikate nicht zulässig");
}

void TFragenMod::EntferneAusDictionary(TFrageKontext& AFrageKontext) {
  FListOfFrageKontexten.Remove(AFrageKontext.FrageID(), AFrageKontext.Variante, &AFrageKontext);
}

TFrageKontext& TFragenMod::RegistriereFrageKontext(std::unique_ptr<TFrageKontext> AFrageKontext) {
  TFrageKontext& kontext = *AFrageKontext;
  // The dictionary comes first: a duplicate key throws before chapter or list is touched, and the
  // variant is already raised from 0 to 1 when the chapter files the key. The list comes last
  // because it takes over ownership.
  TrageInDictionaryEin(kontext);
  OrdneFrageKapitelZu(kontext);
  FListOfSortedKontexten.AddSorted(std::move(AFrageKontext));
  return kontext;
}

TFrageKontext& TFragenMod::RegistrierePlatzhalter(std::unique_ptr<TFrageKontext> AFrageKontext) {
  TFrageKontext& kontext = *AFrageKontext;
  TrageInDictionaryEin(kontext);
  // Stays out of the ordered list and the chapters, so scans of the list do not meet a
  // placeholder; it is found by key.
  FPlatzhalterKontexte.push_back(std::move(AFrageKontext));
  return kontext;
}

void TFragenMod::OrdneFrageKapitelZu(TFrageKontext& AFrageKontext) {
  const int kapitelID = AFrageKontext.AdvancedKapitel().ID();
  // The index operator inserts an empty pointer for an unknown chapter, which the next step fills
  // from this context; later contexts of the chapter add only their key.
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
  // An ID counts only with a comma on both sides: ",12,7," activates 12 and 7, but "12,7"
  // activates neither.
  std::size_t von = FKatalogIDListe.find(',');
  while (von != std::string::npos) {
    const std::size_t bis = FKatalogIDListe.find(',', von + 1);
    if (bis == std::string::npos) break;
    const std::string_view teil(FKatalogIDListe.data() + von + 1, bis - von - 1);
    // Only the number's own spelling matches, as in the text of the list ("01" does not).
    const auto id = TryStrToInt(teil);
    if (id && std::to_string(*id) == teil) FAktiveKataloge.push_back(*id);
    // The closing comma of one entry serves as the opening comma of the next.
    von = bis;
  }
}

bool TFragenMod::IstKatalogAktiv(int AKatalogID) const {
  return std::find(FAktiveKataloge.begin(), FAktiveKataloge.end(), AKatalogID) !=
         FAktiveKataloge.end();
}

std::vector<const TFrage*> TFragenMod::FragenInAnzeigeReihenfolge() const {
  std::vector<const TFrage*> fragen;
  for (const auto& f : Stammdaten().FragenInAnzeigeReihenfolge()) fragen.push_back(f.Frage);
  return fragen;
}

std::unique_ptr<TFrageKontext> TFragenMod::ErstelleFrageKontext(const TFrage& AFrage,
                                                                int AVariante) const {
  return ErstelleFrageKontext(
      {&AFrage, &AFrage.Kapitel(), AFrage.ThemaID() < 1 ? nullptr : &AFrage.Thema(),
       &AFrage.Katalog(), &AFrage.AntwortTyp()},
      AVariante);
}

std::unique_ptr<TFrageKontext> TFragenMod::ErstelleFrageKontext(
    const Models::KDSStammDaten::TFrageMitBezuegen& AFrage, int AVariante) const {
  const TFrage& frage = *AFrage.Frage;
  const auto& kapitel = *AFrage.Kapitel;
  auto k = std::make_unique<TFrageKontext>();
  // The callback captures the engine and the next call passes the address of its dictionary, so a
  // context must not be used after its engine is gone.
  k->SetOnGetFrageKontext([this](int AFrageID, int AVar, TFrageKontext*& AKontext) {
    DoOnGetFrageKontext(AFrageID, AVar, AKontext);
  });
  k->SetKontextVarianten(&FListOfFrageKontexten);
  k->SetSichtbar(true);
  k->SetReadOnly(true);
  // Points into the master data, which the engine keeps alive through its shared pointer.
  k->Frage = &frage;
  k->Katalog = AFrage.Katalog ? AFrage.Katalog : &frage.Katalog();
  if (!AFrage.Thema) {
    // Without a topic, the question's own sort value stands in for the topic's.
    k->AdvancedThema().SetSortierung(frage.Sortierung());
    k->AdvancedThema().SetID(0);
    k->AdvancedThema().SetWiederholbar(false);
  } else {
    k->AdvancedThema().Assign(*AFrage.Thema);
  }
  // Set after the branch, so that topics of both kinds carry the chapter of this question.
  k->AdvancedThema().KapitelID = kapitel.ID();
  k->AdvancedKapitel().Assign(kapitel);
  k->AdvancedKapitel().KatalogID = frage.KatalogID();
  k->Variante = AVariante;
  k->PatientID = FPatientID;
  k->PatNr = FPatNr;
  k->AntwortTyp = AFrage.AntwortTyp ? AFrage.AntwortTyp : &frage.AntwortTyp();
  // Depends on the answer type chosen just above, whether it was supplied or looked up.
  k->BasisTyp = k->AntwortTyp->BasisTyp();
  k->HatAbhaengigeFragen = frage.HatAbhaengigeFragen();
  k->IstAbhaengig = frage.IstAbhaengigeFrage();
  k->SetAufgeklappt(true);
  return k;
}

}  // namespace Qvz::Moduls::Fragen
