/*
 * Selects the question catalogues released for a client and builds a new questionnaire engine from
 * them. BaueKatalogNeuAuf hands the engine the list of catalogue IDs and then has it create the
 * contexts for the patient; GetKapitelIDs gives the chapters of the released catalogues in display
 * order. Both selections rest on KatalogAuswahlSQL, so a change to the release rules reaches both.
 */
#include "questionnaire/resources/AufbauKataloge.h"

#include "data/Query.h"

namespace Qvz::Models::AufbauKataloge {

// Begins at "from": the caller puts a select list on K in front and binds MandantID and
// KatalogArt. A release type without a row does not restrict the catalogue, otherwise its text
// must match. The client's own answers lie under its negated number, client 12 under -12. Despite
// the left joins, the test on A.Wert excludes a client that has no answer to question 137. The
// joins can repeat a catalogue, so a plain list needs distinct.
const char* const KatalogAuswahlSQL =
    " from kataloge K"
    " inner join VyqParameter P on P.Sektion = 'KatalogeAuswahl' and P.Schluessel = K.ID"
    " and P.MandantID = :MandantID and P.Wert = 'True'"
    " inner join MxVarLog V on V.MandantID = P.MandantID"
    " left join Katalogfreigaben KFB on KFB.KatalogID = K.ID and KFB.FreigabeTyp = 'Bundesland'"
    " left join Katalogfreigaben KFD on KFD.KatalogID = K.ID and KFD.FreigabeTyp = 'Dachverband'"
    " left join Katalogfreigaben KFE on KFE.KatalogID = K.ID"
    " and KFE.FreigabeTyp = 'Einrichtungsart'"
    " left join Katalogfreigaben KFS on KFS.KatalogID = K.ID and KFS.FreigabeTyp = 'Sonderrecht'"
    " left join KatalogPatientenAntworten PA on Pa.FrageID = 137 and PA.PatientID = - P.MandantID"
    " left join KatalogfragenAntworten FA on FA.FrageID = 137"
    " left join KatalogAntworten A on A.Wert = PA.Antwort and A.ID = FA.AntwortID"
    " where K.Katalogart = :KatalogArt"
    " and A.Wert = PA.Antwort"
    " and (KFB.Bezeichnung is Null or KFB.Bezeichnung = A.Bezeichnung)"
    " and (KFD.Bezeichnung Is Null or KFD.Bezeichnung = V.Verband)"
    " and (KFE.Bezeichnung Is Null or (KFE.Bezeichnung = 'AMBULANT' and V.TypDeb = 3))"
    " and (KFS.Bezeichnung is Null or KFS.Bezeichnung  <> 'NeverEnabled')";

namespace {

// A catalogue counts only with a question in a chapter. Tested per catalogue rather than joined:
// joined, every question multiplies the rows the releases are filtered on.
const char* const KatalogMitFragenSQL =
    " and exists (select 1 from Katalogfragen F inner join KatalogKapitel KK on F.KapitelID = "
    "KK.ID where F.KatalogID = K.ID)";

}  // namespace

TFragenKataloge::TFragenKataloge(std::shared_ptr<Data::TADOConnection> AConnection,
                                 Data::TConnectionParams AEngineParams,
                                 std::shared_ptr<const KDSStammDaten::TKDSStammdaten> AStammdaten)
    : FConnection(std::move(AConnection)),
      FEngineParams(std::move(AEngineParams)),
      FStammdaten(std::move(AStammdaten)) {}

std::unique_ptr<TFragenMod> TFragenKataloge::BaueKatalogNeuAuf(int APatientID, int AMandantID,
                                                               int AKatalogArt) {
  FMandantID = AMandantID;
  FKatalogArt = AKatalogArt;
  auto engine = std::make_unique<TFragenMod>(FEngineParams, FStammdaten);
  engine->EntferneAlleDynamischenObjekte();
  // Set before the contexts are created, as the list names the catalogues they are meant for.
  engine->SetKatalogIDListe(GetKatalogIDListe(AMandantID, AKatalogArt));
  engine->CreateListOfFrageKontexten(APatientID, "", GibMandantenIDVonMandantSQLID(AMandantID),
                                     AMandantID, GetGueltigAm(Today()));
  return engine;
}

std::string TFragenKataloge::GetKatalogIDListe(int AMandantID, int AKatalogArt) const {
  Data::TQvzADOQuery q(FConnection);
  q.SetSQL(std::string("select distinct K.ID") + KatalogAuswahlSQL + KatalogMitFragenSQL);
  q.ParamByName("MandantID").SetInteger(AMandantID);
  q.ParamByName("KatalogArt").SetInteger(AKatalogArt);
  q.Open();
  // Catalogues 3 and 17 give ",3,17,". With a comma on both sides of each ID, a search for ",7,"
  // does not hit 17. No catalogue at all leaves ",".
  std::string liste = ",";
  for (; !q.Eof(); q.Next()) liste += q.FieldByName("ID").AsString() + ",";
  return liste;
}

std::vector<int> TFragenKataloge::GetKapitelIDs(int AMandantID, int AKatalogArt) const {
  Data::TQvzADOQuery q(FConnection);
  // Sortierung and Bezeichnung are selected just for the ordering, because a distinct query may
  // sort only by columns it selects.
  q.SetSQL(std::string("select distinct KK.ID, KK.Sortierung, KK.Bezeichnung from Katalogfragen F"
                       " inner join KatalogKapitel KK on F.KapitelID = KK.ID"
                       " where F.KatalogID in (select K.ID") +
           KatalogAuswahlSQL + ") order by KK.Sortierung, KK.Bezeichnung");
  q.ParamByName("MandantID").SetInteger(AMandantID);
  q.ParamByName("KatalogArt").SetInteger(AKatalogArt);
  q.Open();
  std::vector<int> ids;
  for (; !q.Eof(); q.Next()) ids.push_back(q.FieldByName("ID").AsInteger());
  return ids;
}

// The first of January of the previous year: any day in 2024 gives 1 January 2023, which makes
// 2023 the evaluation year.
TDateTime TFragenKataloge::GetGueltigAm(TDateTime AHeute) {
  return EncodeDate(DecodeDateTime(AHeute).Year - 1, 1, 1);
}

std::string TFragenKataloge::GibMandantenIDVonMandantSQLID(int ASQLID) {
  // The tens pick the letter and the units follow: 7 gives "M7", 12 gives "N2", 59 gives "R9".
  // From 60 on there is no letter, so the empty text is returned before the array is indexed.
  static const char letters[] = {'M', 'N', 'O', 'P', 'Q', 'R'};
  if (ASQLID < 10) return "M" + std::to_string(ASQLID);
  if (ASQLID >= 60) return {};
  return std::string(1, letters[ASQLID / 10]) + std::to_string(ASQLID % 10);
}

}  // namespace Qvz::Models::AufbauKataloge
