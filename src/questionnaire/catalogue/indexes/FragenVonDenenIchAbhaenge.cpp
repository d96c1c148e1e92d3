#include "questionnaire/catalogue/indexes/FragenVonDenenIchAbhaenge.h"

#include "questionnaire/catalogue/KDSStammDaten.h"

namespace Qvz::Models::FragenVonDenenIchAbhaenge {

TFragenVonDenenIchAbhaenge::TFragenVonDenenIchAbhaenge(
    TKDSStammdaten* AOwner,
    const CustomFragenAbhaengigkeiten::TCustomFragenAbhaengigkeiten& AFragenAbhaengigkeiten,
    CustomFragen::TCustomFragen& AFragen)
    : TSimpleKDSListe(AOwner), fFragenAbhaengigkeiten(AFragenAbhaengigkeiten), fFragen(AFragen) {
  LadeListe();
}

void TFragenVonDenenIchAbhaenge::LadeListe() {
  for (const auto& R : fFragenAbhaengigkeiten.Items()) {
    fFragen.Items().Get(R.FrageID()).SetIstAbhaengigeFrage(true);
    fFragen.Items().Get(R.VorgabeFrageID()).SetHatAbhaengigeFragen(true);
    if (!fBlosseMasterFragen.ContainsKey(R.VorgabeFrageID()))
      fBlosseMasterFragen.AddOrSetValue(
          R.VorgabeFrageID(), std::make_unique<CustomFragen::TFrage>(Owner(), R.VorgabeFrageID()));
    std::vector<const TFragenAbhaengigkeit*>& liste = fItems.GetOrAdd(R.FrageID());
    liste.push_back(&R);
    // One backward pass of adjacent swaps, always down to the front; equal pairs stay.
    for (std::size_t i = liste.size() - 1; i >= 1; --i) {
      const TFragenAbhaengigkeit* E = liste[i];
      const TFragenAbhaengigkeit* P = liste[i - 1];
      if (E->TermNummer() < P->TermNummer() ||
          (E->TermNummer() == P->TermNummer() && E->Reihenfolge() < P->Reihenfolge()))
        std::swap(liste[i], liste[i - 1]);
    }
    DoSendCountInfo();
  }
  for (const auto& [frageID, regeln] : fItems) {
    std::vector<TVerweis>& verweise = fVerweise.GetOrAdd(frageID);
    verweise.reserve(regeln.size());
    for (const TFragenAbhaengigkeit* regel : regeln) {
      const int masterID = regel->VorgabeFrageID();
      const auto* typ =
          Owner()->AntwortTypen().Items().Find(fFragen.Items().Get(masterID).AntwortTypID());
      verweise.push_back({regel, masterID, &fBlosseMasterFragen.Get(masterID),
                          typ ? &BlosserAntwortTyp(typ->BasisTyp()) : nullptr});
    }
  }
}

const CustomAntwortTypen::TAntwortTyp& TFragenVonDenenIchAbhaenge::BlosserAntwortTyp(
    const std::string& ABasisTyp) {
  auto it = fBlosseAntwortTypen.find(ABasisTyp);
  if (it == fBlosseAntwortTypen.end())
    it = fBlosseAntwortTypen
             .emplace(ABasisTyp, std::make_unique<CustomAntwortTypen::TAntwortTyp>(ABasisTyp))
             .first;
  return *it->second;
}

}  // namespace Qvz::Models::FragenVonDenenIchAbhaenge
