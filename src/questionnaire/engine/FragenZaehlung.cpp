// Small rules the other parts of the engine ask: how many questions of a chapter are open or
// answered, whether the core documentation is complete, whether contacts are counted
// automatically, and the answer of a master question that has no context.
#include "base/Exceptions.h"
#include "base/Regional.h"
#include "data/Query.h"
#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/engine/Fragen.h"
#include "questionnaire/engine/PatientenInfo.h"

namespace Qvz::Moduls::Fragen {

TPatientenKDS& TFragenMod::PatientenKDSGeladen() const {
  if (!FPatientenKDS) throw Exception("Die Antworten des Patienten sind nicht geladen.");
  return *FPatientenKDS;
}

// The documentation-time flags come from the engine, which the chapter list has set from the
// same request just before it counts.
int TFragenMod::GetAnzahlFragenZuKapitel(const TAdvancedKapitel& AKapitel, bool, bool, bool,
                                         bool AAlleFragen) const {
  int anzahl = 0;
  for (const std::string& key : AKapitel.Antworten()) {
    const auto it = FListOfFrageKontexten.find(key);
    if (it == FListOfFrageKontexten.end()) continue;  // a deleted block variant
    const TFrageKontext& k = *it->second;
    if (IstKatalogAktiv(KatalogIDVon(k)) && k.GetSichtbar() &&
        PruefeDokuzeitpunktFilter(k.FrageID()) && (AAlleFragen || k.GetAntwort().empty()))
      ++anzahl;
  }
  return anzahl;
}

int TFragenMod::GetAnzahlBeantworteteFragenZuKapitel(const TAdvancedKapitel& AKapitel, bool, bool,
                                                     bool, bool AAlleFragen) const {
  if (!AAlleFragen) return 0;
  int anzahl = 0;
  for (const std::string& key : AKapitel.Antworten()) {
    const auto it = FListOfFrageKontexten.find(key);
    if (it == FListOfFrageKontexten.end()) continue;
    const TFrageKontext& k = *it->second;
    if (k.GetSichtbar() && IstKatalogAktiv(KatalogIDVon(k)) && !k.GetAntwort().empty() &&
        PruefeDokuzeitpunktFilter(k.FrageID()))
      ++anzahl;
  }
  return anzahl;
}

bool TFragenMod::IstBadoVollstaendig(int APatientID) {
  Data::TQvzADOQuery q(Connection());
  q.SetSQL("select BadoVollstaendigAm from PatientenInfo where PatientID = :PatientID ");
  q.ParamByName("PatientID").SetInteger(APatientID);
  q.Open();
  if (q.Eof()) return false;
  const auto& feld = q.FieldByName("BadoVollstaendigAm");
  return !feld.IsNull() && feld.AsDateTime().Value != 0;
}

bool TFragenMod::WerdenKontakteAutomatischGezaehlt() {
  // The client's SQL ID read back from its code: the first letter stands for the tens, counted
  // from "M" ("M1" is 1, "N3" is 13).
  const std::string code = ClassHelper::Generics::TStringHelper(FMandantID).Uppercase();
  std::string ziffern;
  if (!code.empty()) {
    const std::string zehner = std::to_string(code[0] - 'M');
    for (char c : code) ziffern += c == code[0] ? zehner : std::string(1, c);
  }
  const int mandantID = StrToInt(ziffern);
  Data::TQvzADOQuery q(Connection());
  q.SetSQL("Select Zaehlkont from mxvarlog where MandantID = :MandantID ");
  q.ParamByName("MandantID").SetInteger(mandantID);
  q.Open();
  if (q.Eof()) return false;
  const auto& feld = q.FieldByName("Zaehlkont");
  return !feld.IsNull() && feld.AsBoolean();
}

bool TFragenMod::WirdEinzelwertAutomatischGezaehlt(int APatientID, const std::string&,
                                                   const std::string&, int) {
  Models::PatientenInfo::TPatientenInfo info(Connection());
  info.LoadFromPatientID(APatientID);
  if (info.ID() == 0) return true;
  return !info.WirdKontaktZahlManuellErfasst();
}

std::string TFragenMod::GetAntwort(int AFrageID, int AVariante, int AKatalogID, int,
                                   const std::string& APatNr) {
  const std::string key = std::to_string(AFrageID) + "." + std::to_string(AVariante) + "." +
                          std::to_string(AKatalogID) + "." + APatNr;
  if (const auto it = FListOfUnsichtbareAntworten.find(key);
      it != FListOfUnsichtbareAntworten.end())
    return it->second;
  const auto& katalog = Stammdaten().Kataloge().Items().Get(AKatalogID);
  TPatientenKDS& kds = PatientenKDSGeladen();
  const std::string antwort = katalog.FuerEinrichtungen()
                                  ? EinrichtungsText(kds, AFrageID, AVariante)
                                  : kds.GetAntwort(FPatientID, APatNr, AFrageID, AVariante);
  FListOfUnsichtbareAntworten.emplace(key, antwort);
  return antwort;
}

std::string TFragenMod::EinrichtungsText(TPatientenKDS& AKDS, int AFrageID, int AVariante) {
  const int einrichtung = -FMandantSQLID;
  // The facility's own engine has the facility's store loaded.
  if (!FImAufbau || einrichtung == AKDS.PatientID())
    return AKDS.GetAntwort(einrichtung, std::to_string(einrichtung), AFrageID, AVariante);
  if (!FEinrichtungsTexte) FEinrichtungsTexte = AKDS.LeseGespeicherteTexte(einrichtung);
  const auto it = FEinrichtungsTexte->find(TPatientenKDS::Key(AFrageID, AVariante));
  return it == FEinrichtungsTexte->end() ? std::string() : it->second;
}

}  // namespace Qvz::Moduls::Fragen
