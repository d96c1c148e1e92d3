#pragma once
// The questions of table KatalogFragen. A question reaches its answer type, catalogue,
// chapter, topic and reference question through the lists of the master data that owns it.
#include <memory>
#include <string>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomAntwortTypen {
class TAntwortTyp;
}
namespace Qvz::Models::CustomKapitel {
class TKapitel;
}
namespace Qvz::Models::CustomKataloge {
class TKatalog;
}
namespace Qvz::Models::CustomThemen {
class TThema;
}

namespace Qvz::Models::CustomFragen {

class TFrage {
 public:
  // A question with nothing but its owner and ID, as the list and the engine's placeholders
  // make it; every other field empty, False or 0.
  explicit TFrage(const TKDSStammdaten* AOwner, int AID = 0) : fOwner(AOwner), FID(AID) {}
  TFrage(const TFrage&) = delete;
  TFrage& operator=(const TFrage&) = delete;
  virtual ~TFrage() = default;

  const TKDSStammdaten* Owner() const { return fOwner; }
  int ID() const { return FID; }
  int KatalogID() const { return FKatalogID; }
  int AntwortTypID() const { return FAntwortTypID; }
  const std::string& FrageText() const { return fFrageText; }
  const std::string& Nummer() const { return FNummer; }
  const std::string& Hinweis() const { return FHinweis; }
  const std::string& ExportBezeichnung() const { return FExportBezeichnung; }
  int Sortierung() const { return FSortierung; }
  int ThemaID() const { return FThemaID; }
  int KapitelID() const { return FKapitelID; }
  const std::string& AntwortVorgabe() const { return FAntwortVorgabe; }
  const std::string& AlternativeAntwortVorgaben() const { return fAlternativeAntwortVorgaben; }
  const std::string& URLStichwort() const { return FURLStichwort; }
  bool NachDemSammelnLoeschen() const { return FNachDemSammelnLoeschen; }
  bool UebernahmeDerAntwort() const { return FUebernahmeDerAntwort; }
  bool ReferenzAnzeigen() const { return FReferenzAnzeigen; }
  int ReferenzFrageID() const { return FReferenzFrageID; }
  bool IstPflichtfeld() const { return FIstPflichtfeld; }
  int ReferenzInfoID() const { return fReferenzInfoID; }
  const std::string& DokuZeitPunkt() const { return fDokuZeitpunkt; }
  int Wertung() const { return fWertung; }
  bool HatAbhaengigeFragen() const { return fHatAbhaengigeFragen; }
  bool IstAbhaengigeFrage() const { return fIstAbhaengigeFrage; }
  bool HatAlternativen() const { return fHatAlternativen; }
  bool IstSummand() const { return fIstSummand; }
  bool IstBedinger() const { return fIstBedinger; }
  bool Eindeutig() const { return fEindeutig; }
  bool IstMasterFrage() const { return fIstMasterFrage; }
  TDateTime GueltigVon() const { return FGueltigVon; }
  TDateTime GueltigBis() const { return FGueltigBis; }

  // Relations through the owner's lists, taken from the listed question with this ID. A
  // missing ID at either step raises EListError "Eintrag nicht gefunden".
  const CustomKataloge::TKatalog& Katalog() const;
  const CustomAntwortTypen::TAntwortTyp& AntwortTyp() const;
  const CustomThemen::TThema& Thema() const;
  const CustomKapitel::TKapitel& Kapitel() const;
  const TFrage& ReferenzFrage() const;

  // Splits the stored default-answer column into the default answer and all defaults,
  // one per line.
  void SetAntwortVorgaben(const std::string& AValue);
  // Valid on the date (0: today): from GueltigVon on, up to GueltigBis unless that is 0.
  bool IstFrageZumZeitpunktGueltig(TDateTime AGueltigkeitsdatum) const;

  // Set while the relation indexes are built, only ever to True.
  void SetHatAbhaengigeFragen(bool AValue) { fHatAbhaengigeFragen = AValue; }
  void SetIstAbhaengigeFrage(bool AValue) { fIstAbhaengigeFrage = AValue; }
  void SetHatAlternativen(bool AValue) { fHatAlternativen = AValue; }
  void SetIstSummand(bool AValue) { fIstSummand = AValue; }
  void SetIstBedinger(bool AValue) { fIstBedinger = AValue; }

 private:
  friend class TCustomFragen;
  const TFrage& Gelistet() const;

  bool FNachDemSammelnLoeschen = false;
  bool FUebernahmeDerAntwort = false;
  bool FReferenzAnzeigen = false;
  int FKapitelID = 0;
  int FSortierung = 0;
  int FReferenzFrageID = 0;
  std::string FHinweis;
  int FThemaID = 0;
  std::string fFrageText;
  std::string FURLStichwort;
  const TKDSStammdaten* fOwner;
  int FID = 0;
  std::string FNummer;
  bool FIstPflichtfeld = false;
  int FAntwortTypID = 0;
  int FKatalogID = 0;
  std::string FExportBezeichnung;
  std::string FAntwortVorgabe;
  bool fHatAbhaengigeFragen = false;
  bool fIstAbhaengigeFrage = false;
  bool fHatAlternativen = false;
  bool fIstSummand = false;
  bool fIstBedinger = false;
  int fReferenzInfoID = 0;
  std::string fDokuZeitpunkt;
  int fWertung = 0;
  std::string fAlternativeAntwortVorgaben;
  bool fEindeutig = false;
  bool fIstMasterFrage = false;
  TDateTime FGueltigBis;
  TDateTime FGueltigVon;
};

class TCustomFragen : public CustomKDSListe::TCustomKDSListe {
 public:
  using TCustomKDSListe::TCustomKDSListe;
  const CustomKDSListe::TItemDictionary<TFrage>& Items() const { return fItems; }
  // For the relation indexes, which set the relation flags while the master data loads.
  CustomKDSListe::TItemDictionary<TFrage>& Items() { return fItems; }

 protected:
  void LadeListe() override;

  std::string FNachDemSammelnLoeschenFld;
  std::string FUebernahmeDerAntwortFld;
  std::string FReferenzAnzeigenFld;
  std::string FReferenzFrageIDFld;
  std::string FURLStichwortFld;
  std::string FIstPflichtfeldFld;
  std::string FAntwortTypIDFld;
  std::string FExportBezeichnungFld;
  std::string FAntwortVorgabeFld;
  std::string fReferenzInfoIDFld;
  std::string fDokuZeitPunktFld;
  std::string fIstMasterfrageFld;

 private:
  CustomKDSListe::TItemDictionary<TFrage> fItems;
};

}  // namespace Qvz::Models::CustomFragen
