/*
 * Loads one appointment and its participants and answers lookups in the participant list.
 * LoadFromID fills the fields and GetAlleTerminTeilnehmer the list; neither calls the other, so a
 * caller that needs both makes both calls. They share one query object, and each replaces its
 * statement and closes it at the end.
 */
#include "resources/appointments/DBTermin.h"

#include "base/Exceptions.h"

namespace Qvz::Models::DBTermin {

TDBTermin::TDBTermin(std::shared_ptr<Data::TADOConnection> AConnection)
    : FQuery(std::make_unique<Data::TQvzADOQuery>(std::move(AConnection))) {}

// Participants go with the list, before the query.
TDBTermin::~TDBTermin() { FTeilnehmerListe.clear(); }

// The two modes differ only in the table expression: the dialect supplies it for a write, while a
// plain read names Termine directly.
std::string TDBTermin::LoadSQL(const Data::TDialect& ADialect, bool AZumSchreiben) {
  return "Select ID, Ort, Betreff, Bemerkung, DatVon, DatBis, ErfasstVon, Color, TerminArtID, "
         "GeaendertAm FROM " +
         (AZumSchreiben ? ADialect.TableForWrite("Termine") : std::string("Termine")) +
         " WHERE ID = :ID";
}

void TDBTermin::LoadFromID(int AID, bool AZumSchreiben) {
  FQuery->SetSQL(LoadSQL(FQuery->Connection()->Dialect(), AZumSchreiben));
  FQuery->ParamByName("ID").SetInteger(AID);
  FQuery->Open();
  FID = FQuery->FieldByName("ID").AsInteger();
  ErfasstVon = FQuery->FieldByName("ErfasstVon").AsInteger();
  TerminArtID = FQuery->FieldByName("TerminArtID").AsInteger();
  Farbe = FQuery->FieldByName("Color").AsInteger();
  Ort = FQuery->FieldByName("Ort").AsString();
  Betreff = FQuery->FieldByName("Betreff").AsString();
  Bemerkung = FQuery->FieldByName("Bemerkung").AsString();
  DatVon = FQuery->FieldByName("DatVon").AsDateTime();
  DatBis = FQuery->FieldByName("DatBis").AsDateTime();
  GeaendertAm = FQuery->FieldByName("GeaendertAm").AsDateTime();
  FQuery->Close();
}

TDBTerminTeilnehmer& TDBTermin::GetTeilnehmer(int AIndex) const {
  // Tested on the signed value, because -1 cast to size_t would become a huge index. With 3
  // participants, 0 to 2 pass and 3 throws.
  if (AIndex < 0 || AIndex >= GetAnzahlTeilnehmer())
    throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(AIndex) + ")");
  return *FTeilnehmerListe[static_cast<std::size_t>(AIndex)];
}

void TDBTermin::GetAlleTerminTeilnehmer(int ATerminID) {
  // TA.Prioritaet needs the type table joined; a missing type must not hide participants.
  FQuery->SetSQL(
      "Select T.ID, TT.ID as TTID, T.Betreff, T.DatVon, T.DatBis, TA.Prioritaet, "
      "TT.Abgerechnet, TT.TeilnehmerstatusID, TT.TeilnehmerID, TT.TeilnehmerArt, TT.Gezaehlt "
      "from Termine T inner join TerminTeilnehmer TT on T.ID = TT.TerminID "
      "left join m0Terminarten TA on TA.ID = T.TerminArtID where T.ID = :TerminID ");
  FQuery->ParamByName("TerminID").SetInteger(ATerminID);
  FQuery->Open();
  for (; !FQuery->Eof(); FQuery->Next()) {
    auto teilnehmer = TDBObject::Create<TDBTerminTeilnehmer>(FQuery->Connection());
    // TTID is the key of the participant row, not the person's TeilnehmerID.
    teilnehmer->LoadFromID(FQuery->FieldByName("TTID").AsInteger());
    // The participant's own load leaves its kind out; the list row has it.
    teilnehmer->SetTeilnehmerArt(
        GetTeilnehmerArt(FQuery->FieldByName("TeilnehmerArt").AsInteger()));
    FTeilnehmerListe.push_back(std::move(teilnehmer));
  }
  FQuery->Close();
}

// A number outside 1 to 3 becomes ktUnknown, so an odd row still gets into the list.
TKalenderType TDBTermin::GetTeilnehmerArt(int ATeilnehmerArtID) {
  switch (ATeilnehmerArtID) {
    case 1:
      return TKalenderType::ktKlient;
    case 2:
      return TKalenderType::ktBenutzer;
    case 3:
      return TKalenderType::ktEinrichtung;
    default:
      return TKalenderType::ktUnknown;
  }
}

TDBTerminTeilnehmer* TDBTermin::GetTeilnehmerByIDAndArt(int ATeilnehmerID,
                                                        TKalenderType AArt) const {
  TDBTerminTeilnehmer* found = nullptr;
  // No break after a match, so the last one wins. ID and kind are compared together, since a
  // client and a staff member can share a number. The list keeps ownership of the result.
  for (const auto& t : FTeilnehmerListe)
    if (t->TeilnehmerID() == ATeilnehmerID && t->TeilnehmerArt() == AArt) found = t.get();
  return found;
}

}  // namespace Qvz::Models::DBTermin
