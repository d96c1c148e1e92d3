// Answers the engine computes from other answers of the patient: a conditional answer takes a
// fixed value when a condition holds, a sum adds weighted summands or forms their mean.
#include "base/Exceptions.h"
#include "base/Regional.h"
#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/engine/Fragen.h"

namespace Qvz::Moduls::Fragen {
namespace {

using namespace Models::CustomAntwortTypen;
using ClassHelper::Generics::TStringHelper;

// Thin wrapper so that the answer texts and the number lists below can be trimmed with a plain
// call.
std::string Trim(const std::string& AText) { return TStringHelper(AText).Trim(); }

// Working values of one sum.
struct TSumme {
  double Summe = 0;
  // Counts summands with a non-blank answer and is the divisor of the means over answered values.
  // It is raised before the visibility and "99" tests, so hidden and "99" answers are in it.
  int Beantwortet = 0;
  // Tells a real sum of 0 from a sum to which no summand contributed; the latter shows the
  // question's default answer.
  bool Beigetragen = false;
};

// One summand context, weighted by the row's factor.
void AddiereKontext(const TKDSStammdaten& AStammdaten, TFrageKontext& ASummand, double AFaktor,
                    TSumme& ASumme) {
  const std::string antwort = Trim(ASummand.GetAntwort());
  if (!antwort.empty()) ++ASumme.Beantwortet;
  // A hidden summand or the answer "99" leaves both the sum and Beigetragen untouched.
  if (!ASummand.GetSichtbar() || antwort == "99") return;
  const std::string& basisTyp = ASummand.AntwortTyp ? ASummand.AntwortTyp->BasisTyp() : "";
  if (basisTyp == btZahl) {
    // The 0 is written into the summand's own context, so the question itself then shows it, not
    // just the sum.
    if (ASummand.GetAntwort().empty()) ASummand.SetAntwort("0");
    // A text that is no number adds nothing but still counts as a contribution.
    if (const auto wert = TryStrToFloat(ASummand.GetAntwort())) ASumme.Summe += *wert * AFaktor;
  } else if (basisTyp == btAuswahlDefinierterAntworten) {
    // A choice answer counts with the individual value stored for it, not with its own text; a
    // value that is no number adds 0.
    const std::string iw = AStammdaten.MeineAuswahlVonAntworten().GetIndividuellerWert(
        ASummand.FrageID(), ASummand.GetWertFromAntwort());
    ASumme.Summe += TryStrToFloat(iw).value_or(0) * AFaktor;
  }
  // Also reached for base types that add nothing, so one visible summand is enough to replace the
  // default answer with a number.
  ASumme.Beigetragen = true;
}

}  // namespace

// Within one topic a source pairs with the dependent context by variant: variant 2 reads variant
// 2. If that variant is missing, or the source is in another topic, the contexts of all its
// variants are returned, possibly none.
std::vector<TFrageKontext*> TFragenMod::KontexteFuerQuelle(
    const TFrage& AQuelle, const TFrageKontext& AFrageKontext) const {
  if (AQuelle.ThemaID() == AFrageKontext.AdvancedThema().ID()) {
    if (TFrageKontext* k = FindeKontext(AQuelle.ID(), AFrageKontext.Variante)) return {k};
  }
  std::vector<TFrageKontext*> kontexte;
  FuerJedeVariante(AQuelle.ID(), [&](TFrageKontext& k) { kontexte.push_back(&k); });
  return kontexte;
}

// The conditions are alternatives: the first source context that satisfies one decides, and the
// rest are not compared. A question without conditions ends up with its default answer.
void TFragenMod::BildeBedingteAntwort(TFrageKontext& AFrageKontext) {
  const auto& stammdaten = Stammdaten();
  bool erfuellt = false;
  if (const auto* bedingungen =
          stammdaten.FragenDieMeineAntwortBedingen().Items().Find(AFrageKontext.FrageID())) {
    for (const auto* c : *bedingungen) {
      const TFrage& quelle = stammdaten.Fragen().Items().Get(c->VorgabeFrageID());
      for (const TFrageKontext* s : KontexteFuerQuelle(quelle, AFrageKontext)) {
        if (erfuellt) break;
        erfuellt = AFrageKontext.GetAntwortenVergleich(*s, c->Antwort(), c->VergleichsOperator());
      }
      if (erfuellt) break;
    }
  }
  if (erfuellt) {
    const TAntwortTyp& typ = *AFrageKontext.AntwortTyp;
    // Value and label are joined as in stored answers: value "1" with label "ja" gives "1 - ja",
    // and without a label just "1".
    AFrageKontext.SetAntwort(typ.BedingteBezeichnung().empty()
                                 ? typ.BedingterWert()
                                 : typ.BedingterWert() + " - " + typ.BedingteBezeichnung());
  } else {
    // Resetting to the default removes a conditional value set by an earlier run whose condition
    // no longer holds.
    AFrageKontext.SetAntwort(AFrageKontext.Frage->AntwortVorgabe());
  }
  if (AFrageKontext.HatAbhaengigeFragen) AFrageKontext.InformiereAbhaengigeFragen();
}

// Computes the sum anew from all summands, so repeated calls do not accumulate. Answers 3 and 4
// with factors 1 and 2 give 3 + 8 = 11; as a mean over all values, 11 / 2 = 5.5. Without summand
// rows the answer stays as it is.
void TFragenMod::BildeSumme(TFrageKontext& AFrageKontext) {
  const auto& stammdaten = Stammdaten();
  const auto* zeilen = stammdaten.FragenUeberDieIchSummiere().Items().Find(AFrageKontext.FrageID());
  if (!zeilen) return;
  TSumme summe;
  // Counts rows, not contexts: a source of another topic that adds three variants still counts
  // once in the mean over all values.
  const auto n = static_cast<double>(zeilen->size());
  for (const auto* r : *zeilen) {
    const TFrage& quelle = stammdaten.Fragen().Items().Get(r->VorgabeFrageID());
    if (quelle.ThemaID() == AFrageKontext.AdvancedThema().ID()) {
      // In its own topic the summand of the same variant must exist.
      AddiereKontext(stammdaten, GetKontext(quelle.ID(), AFrageKontext.Variante), r->Faktor(),
                     summe);
    } else {
      for (TFrageKontext* s : KontexteFuerQuelle(quelle, AFrageKontext))
        AddiereKontext(stammdaten, *s, r->Faktor(), summe);
    }
  }
  const std::string& untertyp = AFrageKontext.AntwortTyp->Untertyp();
  if (untertyp == utMittelwertAllerWerte || untertyp == utMittelwertAllerIndividualwerte) {
    summe.Summe /= n;
  } else if (untertyp == utMittelwertAllerBeantwortetenWerte ||
             untertyp == utMittelwertAllerBeantwortetenIndividualwerte) {
    // With no answered summand the division is skipped, which avoids dividing by zero.
    if (summe.Beantwortet > 0) summe.Summe /= summe.Beantwortet;
  }
  AFrageKontext.SetAntwort(
      summe.Beigetragen
          ? FloatToStrFixed(summe.Summe, AFrageKontext.AntwortTyp->AnzahlNachKommaStellen())
          : AFrageKontext.Frage->AntwortVorgabe());
  if (AFrageKontext.HatAbhaengigeFragen) AFrageKontext.InformiereAbhaengigeFragen();
}

// The referencing questions come as one text with an id per line. For "12\n15" the loop cuts out
// 12, then 15, and ends when von passes the text's length. Lines that are no number and questions
// without a context in this variant are skipped.
void TFragenMod::InformiereReferenzFragen(const TFrageKontext& AFrageKontext) {
  const auto* referenzen = Stammdaten().FragenDieMichReferenzieren().Items().Find(
      std::to_string(AFrageKontext.FrageID()));
  if (!referenzen) return;
  std::size_t von = 0;
  while (von <= referenzen->size()) {
    std::size_t bis = referenzen->find('\n', von);
    if (bis == std::string::npos) bis = referenzen->size();
    const auto id = TryStrToInt(Trim(referenzen->substr(von, bis - von)));
    if (id) {
      if (TFrageKontext* k = FindeKontext(*id, AFrageKontext.Variante))
        k->SetReferenzAntwort(AFrageKontext.GetAntwort());
    }
    von = bis + 1;
  }
}

// The counterpart of BildeSumme, run from the summand's side. A sum in another topic is recomputed
// in each of its variants, one in the same topic just in the summand's variant, whose context must
// exist.
void TFragenMod::InformiereSummenRecords(const TFrageKontext& AFrageKontext) {
  const auto& stammdaten = Stammdaten();
  const auto* zeilen = stammdaten.FragenDerenSummeIchBilde().Items().Find(AFrageKontext.FrageID());
  if (!zeilen) return;
  for (const auto* r : *zeilen) {
    const TFrage& summenFrage = stammdaten.Fragen().Items().Get(r->FrageID());
    if (summenFrage.ThemaID() != AFrageKontext.AdvancedThema().ID()) {
      FuerJedeVariante(summenFrage.ID(), [&](TFrageKontext& k) { BildeSumme(k); });
    } else {
      BildeSumme(GetKontext(summenFrage.ID(), AFrageKontext.Variante));
    }
  }
}

}  // namespace Qvz::Moduls::Fragen
