/*
 * Loads the questions and resolves their relations, default answers and validity on a date.
 * LadeListe turns rows into TFrage objects keyed by ID and passes the default-answer column
 * through SetAntwortVorgaben. The relation getters use Gelistet to find the listed question, take
 * the foreign ID from it and look that up in another list of the same owner. They therefore need
 * an owner whose question list and target list are both loaded.
 */
#include "questionnaire/catalogue/questions/CustomFragen.h"

#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/catalogue/KDSStammDaten.h"

namespace Qvz::Models::CustomFragen {

using ClassHelper::Generics::TStringHelper;

namespace {

// Keeps the null check for the relation getters in one place.
const KDSStammDaten::TKDSStammdaten& Stammdaten(const TKDSStammdaten* AOwner) {
  // A question made without master data has no relations to follow.
  if (!AOwner) throw CustomKDSListe::EEintragNichtGefunden("0");
  return *AOwner;
}

std::string ReplaceAll(const std::string& S, char AFrom, const std::string& ATo) {
  std::string out;
  // The reserved size is only a starting point: with a two-character ATo, as in
  // SetAntwortVorgaben, the result grows by one character per match.
  out.reserve(S.size());
  for (char c : S) {
    if (c == AFrom)
      out += ATo;
    else
      out += c;
  }
  return out;
}

}  // namespace

// Looks itself up by ID because this object may be a placeholder that knows only its owner and ID.
// For TFrage(owner, 7) its own FKatalogID is 0, while Katalog() uses the value from listed
// question 7.
const TFrage& TFrage::Gelistet() const { return Stammdaten(fOwner).Fragen().Items().Get(FID); }

const CustomKataloge::TKatalog& TFrage::Katalog() const {
  return Stammdaten(fOwner).Kataloge().Items().Get(Gelistet().FKatalogID);
}

const CustomAntwortTypen::TAntwortTyp& TFrage::AntwortTyp() const {
  return Stammdaten(fOwner).AntwortTypen().Items().Get(Gelistet().FAntwortTypID);
}

const CustomThemen::TThema& TFrage::Thema() const {
  return Stammdaten(fOwner).Themen().Items().Get(Gelistet().FThemaID);
}

const CustomKapitel::TKapitel& TFrage::Kapitel() const {
  return Stammdaten(fOwner).Kapitel().Items().Get(Gelistet().FKapitelID);
}

// A ReferenzFrageID of 0 is looked up like any other ID, so check that value on the listed
// question before calling.
const TFrage& TFrage::ReferenzFrage() const {
  return Stammdaten(fOwner).Fragen().Items().Get(Gelistet().FReferenzFrageID);
}

// "Ja| Nein" gives the default "Ja" and the list "Ja\r\n Nein"; the space before Nein stays, since
// only the default is trimmed here. Without a bar, " Ja " gives "Ja" in both fields. A leading bar
// gives an empty default.
void TFrage::SetAntwortVorgaben(const std::string& AValue) {
  const std::size_t bar = AValue.find('|');
  if (bar == std::string::npos) {
    FAntwortVorgabe = TStringHelper(AValue).Trim();
    fAlternativeAntwortVorgaben = FAntwortVorgabe;
  } else {
    FAntwortVorgabe = TStringHelper(std::string_view(AValue).substr(0, bar)).Trim();
    fAlternativeAntwortVorgaben = ReplaceAll(AValue, '|', "\r\n");
  }
}

// Both bounds are inclusive. With GueltigVon 100 and GueltigBis 200, the date 200 is valid and
// 200.5 is not; with GueltigBis 0, 200.5 is valid too.
bool TFrage::IstFrageZumZeitpunktGueltig(TDateTime AGueltigkeitsdatum) const {
  if (AGueltigkeitsdatum.Value == 0) AGueltigkeitsdatum = Today();
  return FGueltigVon <= AGueltigkeitsdatum &&
         (FGueltigBis >= AGueltigkeitsdatum || FGueltigBis.Value == 0);
}

void TCustomFragen::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  struct {
    std::size_t ID, NachDemSammelnLoeschen, UebernahmeDerAntwort, ReferenzAnzeigen, ReferenzFrageID,
        URLStichwort, IstPflichtfeld, AntwortTypID, ExportBezeichnung, AntwortVorgabe,
        ReferenzInfoID, DokuZeitPunkt, IstMasterFrage, KatalogID, FrageText, Nummer, Hinweis,
        Sortierung, ThemaID, KapitelID, Wertung, Eindeutig, GueltigVon, GueltigBis;
  } c{};
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    // The positions found on the first row serve all later rows, which saves 24 name lookups per
    // question.
    if (first) {
      c.ID = s.Index("ID");
      c.NachDemSammelnLoeschen = s.Index(FNachDemSammelnLoeschenFld);
      c.UebernahmeDerAntwort = s.Index(FUebernahmeDerAntwortFld);
      c.ReferenzAnzeigen = s.Index(FReferenzAnzeigenFld);
      c.ReferenzFrageID = s.Index(FReferenzFrageIDFld);
      c.URLStichwort = s.Index(FURLStichwortFld);
      c.IstPflichtfeld = s.Index(FIstPflichtfeldFld);
      c.AntwortTypID = s.Index(FAntwortTypIDFld);
      c.ExportBezeichnung = s.Index(FExportBezeichnungFld);
      c.AntwortVorgabe = s.Index(FAntwortVorgabeFld);
      c.ReferenzInfoID = s.Index(fReferenzInfoIDFld);
      c.DokuZeitPunkt = s.Index(fDokuZeitPunktFld);
      c.IstMasterFrage = s.Index(fIstMasterfrageFld);
      c.KatalogID = s.Index("KatalogID");
      c.FrageText = s.Index("FrageText");
      c.Nummer = s.Index("Nummer");
      c.Hinweis = s.Index("Hinweis");
      c.Sortierung = s.Index("Sortierung");
      c.ThemaID = s.Index("ThemaID");
      c.KapitelID = s.Index("KapitelID");
      c.Wertung = s.Index("Wertung");
      c.Eindeutig = s.Index("Eindeutig");
      c.GueltigVon = s.Index("GueltigVon");
      c.GueltigBis = s.Index("GueltigBis");
    }
    const int vID = z.Integer(c.ID);
    // Keeps the question already stored under this ID, so pointers to it stay valid when the ID
    // comes up again.
    if (!fItems.ContainsKey(vID)) {
      auto f = std::make_unique<TFrage>(fOwner, vID);
      f->FNachDemSammelnLoeschen = z.Boolean(c.NachDemSammelnLoeschen);
      f->FUebernahmeDerAntwort = z.Boolean(c.UebernahmeDerAntwort);
      f->FReferenzAnzeigen = z.Boolean(c.ReferenzAnzeigen);
      f->FReferenzFrageID = z.Integer(c.ReferenzFrageID);
      f->FURLStichwort = z.Trimmed(c.URLStichwort);
      f->FIstPflichtfeld = z.Boolean(c.IstPflichtfeld);
      f->FAntwortTypID = z.Integer(c.AntwortTypID);
      f->FExportBezeichnung = z.Trimmed(c.ExportBezeichnung);
      // Handed over untrimmed; SetAntwortVorgaben splits at the bar first and then trims the
      // default.
      f->SetAntwortVorgaben(z.Text(c.AntwortVorgabe));
      f->fReferenzInfoID = z.Integer(c.ReferenzInfoID);
      f->fDokuZeitpunkt = z.Trimmed(c.DokuZeitPunkt);
      f->fIstMasterFrage = z.Boolean(c.IstMasterFrage);
      f->FKatalogID = z.Integer(c.KatalogID);
      f->fFrageText = z.Trimmed(c.FrageText);
      f->FNummer = z.Trimmed(c.Nummer);
      f->FHinweis = z.Trimmed(c.Hinweis);
      f->FSortierung = z.Integer(c.Sortierung);
      f->FThemaID = z.Integer(c.ThemaID);
      f->FKapitelID = z.Integer(c.KapitelID);
      f->fWertung = z.Integer(c.Wertung);
      f->fEindeutig = z.Boolean(c.Eindeutig);
      f->FGueltigVon = z.DateTime(c.GueltigVon);
      f->FGueltigBis = z.DateTime(c.GueltigBis);
      // Relation flags such as HatAlternativen are still False at this point; this loader does not
      // derive them from the row.
      fItems.AddOrSetValue(vID, std::move(f));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomFragen
