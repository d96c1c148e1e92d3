/*
 * Loads descriptions of database fields into a dictionary keyed by ID. Column positions are
 * resolved on the first row and reused for the rest, with two columns allowed to be absent. Text
 * columns are trimmed, and the data type number is converted directly to its enum. The first row
 * wins when an ID repeats.
 */
#include "questionnaire/catalogue/answers/CustomDatenbankfelder.h"

namespace Qvz::Models::CustomDatenbankfelder {

void TCustomDatenbankfelder::LadeListe() {
  auto Q = GetMyDataset();
  CustomKDSListe::TSpalten s(*Q);
  CustomKDSListe::TZeile z{*Q};
  // Zero-initialised, but the positions mean something only once the first row has been seen;
  // nothing reads them earlier.
  struct {
    std::size_t ID, UnterBereich, Bezeichnung, NachschlageTyp, NachschlageText, NachschlageFilter,
        WerteFeld, BezeichnungsFeld, Tabelle, Bereich, FeldName, FeldAlias, IstMSSQL, Datentyp;
    int KatalogID, ModulGruppeID;
  } c{};
  for (bool first = true; !Q->Eof(); Q->Next(), first = false) {
    if (first) {
      c.ID = s.Index("ID");
      c.UnterBereich = s.Index(fUnterbereichFld);
      c.Bezeichnung = s.Index(fBezeichnungFld);
      c.NachschlageTyp = s.Index(fNachschlageTypFld);
      c.NachschlageText = s.Index(fNachschlageTextFld);
      c.NachschlageFilter = s.Index(fNachschlageFilterFld);
      c.WerteFeld = s.Index(fWerteFeldFld);
      c.BezeichnungsFeld = s.Index(fBezeichnungsFeldFld);
      c.Tabelle = s.Index("Tabelle");
      c.Bereich = s.Index("Bereich");
      c.FeldName = s.Index("FeldName");
      c.FeldAlias = s.Index("FeldAlias");
      c.IstMSSQL = s.Index("IstMSSQL");
      c.Datentyp = s.Index("Datentyp");
      // Not every installation's tables have these two.
      c.KatalogID = s.OptionalIndex("KatalogID");
      c.ModulGruppeID = s.OptionalIndex("ModulGruppeID");
    }
    const int vID = z.Integer(c.ID);
    if (!fItems.ContainsKey(vID)) {
      auto d = std::make_unique<TDatenbankfeld>();
      d->fID = vID;
      d->fUnterBereich = z.Trimmed(c.UnterBereich);
      d->fBezeichnung = z.Trimmed(c.Bezeichnung);
      d->fNachschlageTyp = z.Trimmed(c.NachschlageTyp);
      d->fNachschlageText = z.Trimmed(c.NachschlageText);
      d->fNachschlageFilter = z.Trimmed(c.NachschlageFilter);
      d->fWerteFeld = z.Trimmed(c.WerteFeld);
      d->fBezeichnungsFeld = z.Trimmed(c.BezeichnungsFeld);
      d->fTabelle = z.Trimmed(c.Tabelle);
      d->fBereich = z.Trimmed(c.Bereich);
      d->fFeldName = z.Trimmed(c.FeldName);
      d->fFeldAlias = z.Trimmed(c.FeldAlias);
      d->fIstMSSQL = z.Boolean(c.IstMSSQL);
      // The enum has int as its fixed underlying type, so a number such as 9 converts without
      // undefined behaviour and matches none of the named kinds.
      d->fDatentyp = static_cast<TDatenTyp>(z.Integer(c.Datentyp));
      // Needs the optional reader, since the position may stand for an absent column; the item
      // then shows 0.
      d->fKatalogID = z.OptionalInteger(c.KatalogID);
      d->fModulGruppeID = z.OptionalInteger(c.ModulGruppeID);
      fItems.AddOrSetValue(vID, std::move(d));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::CustomDatenbankfelder
