/*
 * Loads the answer types from a query into a dictionary keyed by ID and derives two lists from
 * each type's optional texts. LadeListe writes the raw texts straight into the fields and then
 * splits them once, while each setter stores one text and splits again. The lists are derived
 * data: if a text changed without a rebuild, the indexed getters would return stale entries.
 */
#include "questionnaire/catalogue/answers/CustomAntwortTypen.h"

namespace Qvz::Models::CustomAntwortTypen {
namespace {

// Walks from bar to bar and keeps the empty pieces between them. For "a||b|" the bars at 1, 2 and
// 4 give "a", "" and "b"; start is then 5, the text's length, so the loop ends. A text of just "|"
// gives one empty entry.
std::vector<std::string> SplitAtBars(const std::string& AText) {
  std::vector<std::string> out;
  if (AText.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = AText.find('|', start);
    if (bar == std::string::npos) {
      out.push_back(AText.substr(start));
      break;
    }
    out.push_back(AText.substr(start, bar - start));
    start = bar + 1;
    if (start == AText.size()) break;  // a closing "|" adds no empty entry
  }
  return out;
}

}  // namespace

// A negative or too large index yields an empty string, which a caller cannot tell from a stored
// empty entry.
std::string TAntwortTyp::GetOptionaleWerte(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(fOptionaleWerte.size())) return {};
  return fOptionaleWerte[static_cast<std::size_t>(Index)];
}

// Checked against its own list, because values and labels may differ in number: values "1|2|3"
// with labels "no|yes" give an empty label at index 2.
std::string TAntwortTyp::GetOptionaleBezeichnungen(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(fOptionaleBezeichnungen.size())) return {};
  return fOptionaleBezeichnungen[static_cast<std::size_t>(Index)];
}

void TAntwortTyp::SetOptionalerWert(const std::string& AValue) {
  fOptionalerWert = AValue;
  BaueOptionaleListen();
}

void TAntwortTyp::SetOptionaleBezeichnung(const std::string& AValue) {
  fOptionaleBezeichnung = AValue;
  BaueOptionaleListen();
}

void TAntwortTyp::BaueOptionaleListen() {
  fOptionaleWerte = SplitAtBars(fOptionalerWert);
  fOptionaleBezeichnungen = SplitAtBars(fOptionaleBezeichnung);
}

void TCustomAntwortTypen::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  struct {
    std::size_t ID, Bezeichnung, SQLFeldName, BedingteBezeichnung, OptionaleBezeichnung, Maximum,
        BedingterWert, OptionalerWert, Minimum, DBaseFeldName, AnzahlNachKommaStellen, Formatierung,
        BasisTyp, UnterTyp, ICDFilter;
  } c{};
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    // The positions found on the first row serve the later rows too; with no rows, no lookup takes
    // place.
    if (first) {
      c.ID = s.Index("ID");
      c.Bezeichnung = s.Index(fBezeichnungFld);
      c.SQLFeldName = s.Index(fSQLFeldNameFld);
      c.BedingteBezeichnung = s.Index(fBedingteBezeichnungFld);
      c.OptionaleBezeichnung = s.Index(fOptionaleBezeichnungFld);
      c.Maximum = s.Index(fMaximumFld);
      c.BedingterWert = s.Index(fBedingterWertFld);
      c.OptionalerWert = s.Index(fOptionalerWertFld);
      c.Minimum = s.Index(fMinimumFld);
      c.DBaseFeldName = s.Index(fDBaseFeldNameFld);
      c.AnzahlNachKommaStellen = s.Index(fAnzahlNachKommaStellenFld);
      c.Formatierung = s.Index(fFormatierungFld);
      c.BasisTyp = s.Index("BasisTyp");
      c.UnterTyp = s.Index("UnterTyp");
      c.ICDFilter = s.Index("ICDFilter");
    }
    const int vID = z.Integer(c.ID);
    // The first row of an ID wins; later ones are skipped but still reach DoSendCountInfo below.
    if (!fItems.ContainsKey(vID)) {
      auto t = std::make_unique<TAntwortTyp>();
      t->fID = vID;
      t->fBezeichnung = z.Trimmed(c.Bezeichnung);
      t->fSQLFeldName = z.Trimmed(c.SQLFeldName);
      t->fBedingteBezeichnung = z.Trimmed(c.BedingteBezeichnung);
      t->fOptionaleBezeichnung = z.Trimmed(c.OptionaleBezeichnung);
      t->fMaximum = z.Trimmed(c.Maximum);
      t->fBedingterWert = z.Trimmed(c.BedingterWert);
      t->fOptionalerWert = z.Trimmed(c.OptionalerWert);
      t->fMinimum = z.Trimmed(c.Minimum);
      t->fDBaseFeldName = z.Trimmed(c.DBaseFeldName);
      t->fAnzahlNachKommaStellen = z.Integer(c.AnzahlNachKommaStellen);
      t->fFormatierung = z.Trimmed(c.Formatierung);
      t->fBasisTyp = z.Trimmed(c.BasisTyp);
      t->fUntertyp = z.Trimmed(c.UnterTyp);
      t->fICDFilter = z.Trimmed(c.ICDFilter);
      // Built now rather than on first use: after loading, requests only read.
      t->BaueOptionaleListen();
      fItems.AddOrSetValue(vID, std::move(t));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomAntwortTypen
