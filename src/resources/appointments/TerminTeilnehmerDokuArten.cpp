/*
 * Lists, adds, changes and empties the documentation entries attached to appointment participants.
 * Each handler calls ErstelleADOKomponenten before it touches FQuery; the writing ones then call
 * InitialisiereFelder, since their reply is built from this object by TerminMeldungen. Post and
 * Put parse the request and convert its values before they set the statement, so a conversion that
 * throws leaves the table as it was. Errors of a statement are not caught here and pass to the
 * caller. Register ties the handlers to their routes.
 */
#include "resources/appointments/TerminTeilnehmerDokuArten.h"

#include "base/Regional.h"
#include "base/Text.h"
#include "data/RequestObject.h"
#include "resources/appointments/DBTerminTeilnehmer.h"
#include "resources/appointments/TerminMeldungen.h"
#include "rest/Resource.h"

namespace Qvz::Models::TerminTeilnehmerDokuArten {

using Data::GetJsonText;
using Data::ParseRequestObject;

// SQL Server reads the number 0 as its first date, 01.01.1900; SQLite holds that date as
// text and writes an empty blob as X''.
std::string LeerenSQL(const Data::TDialect& ADialect) {
  // Both forms take :ID as their only parameter and leave DokuArtID and TerminTeilnehmerID alone,
  // so the emptied row still belongs to its participant and kind.
  return ADialect.IsSQLite()
             ? "Update teDokuArtenAnTerminTeilnehmern Set Bild = X'', ErstelltVon = 0, ErstelltAm "
               "= '1900-01-01 00:00:00', Bemerkung = '' WHERE ID = :ID"
             : "Update teDokuArtenAnTerminTeilnehmern Set Bild = 0x, ErstelltVon = 0, ErstelltAm = "
               "0, Bemerkung = '' WHERE ID = :ID";
}

// Accepts every request object; malformed values come to light only in the conversions of Post and
// Put.
bool TTerminTeilnehmerDokuArten::ValidiereRequestObjectInhalt(const TJson&) { return true; }

// The inner select picks the user's appointments, the outer joins then bring the entries of all
// their participants, not just the user's own. The period tests the start alone, bounds included:
// for 10.03. 00:00 to 11.03. 00:00, an appointment from 09.03. 23:30 to 10.03. 00:30 is left out,
// one starting at 11.03. 00:00 is listed. The join to teDokuArtenAnTerminarten yields a row per
// appointment type offering the kind; distinct, which covers the whole select list, folds these
// into one.
std::string TTerminTeilnehmerDokuArten::Get(int AUserID, TDateTime AZeitraumVon,
                                            TDateTime AZeitraumBis) {
  // InitialisiereFelder is not needed here, as the list goes out without the envelope.
  ErstelleADOKomponenten();
  // The user's appointments are those with the user as a staff participant: a client of the
  // same number must not bring in the client's entries.
  FQuery->SetSQL(
      "Select distinct(DOT.id), DA.Bezeichnung, DOT.Bemerkung, DOTA.DokuArtID, DOT.Bild, "
      "DOT.ErstelltVon, DOT.ErstelltAm, DA.Typ, DOT.TerminTeilnehmerID from "
      "teDokuArtenAnTerminarten DOTA inner join teDokuArten DA on DOTA.DokuartID = DA.ID inner "
      "join teDokuArtenAnTerminTeilnehmern DOT on DA.ID = DOT.DokuArtID inner join "
      "terminteilnehmer tt on tt.id = DOT.TerminTeilnehmerID inner join termine t on t.id = "
      "tt.TerminID WHERE T.DatVon >= :ZeitraumVon AND T.DatVon <= :ZeitraumBis AND tt.TerminID "
      "in (Select Termine.ID From Termine inner join TerminTeilnehmer on "
      "TerminTeilnehmer.TerminID = Termine.ID Where TerminTeilnehmer.TeilnehmerID = :UserID and "
      "TerminTeilnehmer.TeilnehmerArt = :BenutzerArt) ");
  FQuery->ParamByName("UserID").SetInteger(AUserID);
  FQuery->ParamByName("BenutzerArt").SetInteger(static_cast<int>(TKalenderType::ktBenutzer));
  FQuery->ParamByName("ZeitraumVon").SetDateTime(AZeitraumVon);
  FQuery->ParamByName("ZeitraumBis").SetDateTime(AZeitraumBis);
  FQuery->Open();
  // Starting from an array keeps the reply a list even when no row matches.
  TJson result = TJson::array();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson eintrag = TJson::object();
    // Numbers and dates go out as text too; Bild is selected but not passed on.
    eintrag["ID"] = FQuery->FieldByName("id").AsString();
    eintrag["TerminTeilnehmerID"] = FQuery->FieldByName("TerminTeilnehmerID").AsString();
    eintrag["Bezeichnung"] = Trim(FQuery->FieldByName("Bezeichnung").AsString());
    eintrag["Bemerkung"] = Trim(FQuery->FieldByName("Bemerkung").AsString());
    eintrag["DokuArtID"] = FQuery->FieldByName("DokuArtID").AsString();
    eintrag["Typ"] = FQuery->FieldByName("Typ").AsString();
    eintrag["ErstelltVon"] = FQuery->FieldByName("ErstelltVon").AsString();
    eintrag["ErstelltAm"] = FQuery->FieldByName("ErstelltAm").AsString();
    result.push_back(std::move(eintrag));
  }
  FQuery->Close();
  return Json::ToText(result);
}

// Adds an entry and answers the new row's ID, which the app needs to address it in a later Put or
// Delete.
std::string TTerminTeilnehmerDokuArten::Post(const std::string& DokuArtenInfo) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = ParseRequestObject(DokuArtenInfo);
  const int dokuArtID = StrToInt(GetJsonText(info, "DokuArtID"));
  const int terminTeilnehmerID = StrToInt(GetJsonText(info, "TerminTeilnehmerID"));
  const std::string bemerkung = GetJsonText(info, "Bemerkung");
  const int erstelltVon = StrToInt(GetJsonText(info, "ErstelltVon"));
  const TDateTime erstelltAm = StrToDateTime(GetJsonText(info, "ErstelltAm"));

  FQuery->SetSQL(
      "Insert into teDokuArtenAnTerminTeilnehmern (DokuArtID, TerminTeilnehmerID, Bemerkung, "
      "Bild, ErstelltVon, ErstelltAm) Values (:DokuArtID, :TerminTeilnehmerID, :Bemerkung, "
      ":Bild, :ErstelltVon, :ErstelltAm)");
  FQuery->ParamByName("DokuArtID").SetInteger(dokuArtID);
  FQuery->ParamByName("TerminTeilnehmerID").SetInteger(terminTeilnehmerID);
  FQuery->ParamByName("Bemerkung").SetString(bemerkung);
  // No picture is read from the request.
  FQuery->ParamByName("Bild").SetString("");
  FQuery->ParamByName("ErstelltVon").SetInteger(erstelltVon);
  FQuery->ParamByName("ErstelltAm").SetDateTime(erstelltAm);
  const long long neueID = FQuery->ExecInsert();
  return TerminMeldungen::AntwortMitNeuerID(*this, neueID);
}

// Overwrites remark, creator and creation time; kind, participant and picture stay. Nothing is
// compared with the stored ErstelltAm, so the last request to arrive wins, and an ID without a row
// changes nothing yet gets the ordinary reply.
std::string TTerminTeilnehmerDokuArten::Put(const std::string& DokuArtenInfo) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = ParseRequestObject(DokuArtenInfo);
  const std::string bemerkung = GetJsonText(info, "Bemerkung");
  const int erstelltVon = StrToInt(GetJsonText(info, "ErstelltVon"));
  const TDateTime erstelltAm = StrToDateTime(GetJsonText(info, "ErstelltAm"));
  const int id = StrToInt(GetJsonText(info, "ID"));

  FQuery->SetSQL(
      "Update teDokuArtenAnTerminTeilnehmern SET Bemerkung = :Bemerkung, ErstelltVon = "
      ":ErstelltVon, ErstelltAm = :ErstelltAm WHERE ID = :ID");
  FQuery->ParamByName("Bemerkung").SetString(bemerkung);
  FQuery->ParamByName("ErstelltVon").SetInteger(erstelltVon);
  FQuery->ParamByName("ErstelltAm").SetDateTime(erstelltAm);
  FQuery->ParamByName("ID").SetInteger(id);
  FQuery->ExecSQL();
  return TerminMeldungen::AntwortMitUmschlag(*this);
}

// Because the row survives, Get still lists it, with creator 0 and the date 01.01.1900, and a Put
// with the same ID can fill it again.
std::string TTerminTeilnehmerDokuArten::Delete(int AID) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  // The entry is emptied, not removed.
  FQuery->SetSQL(LeerenSQL(FQuery->Connection()->Dialect()));
  FQuery->ParamByName("ID").SetInteger(AID);
  FQuery->ExecSQL();
  return TerminMeldungen::AntwortMitUmschlag(*this);
}

// Path parameters are bound in the order of the handler's arguments, and their names must match
// those in braces; Post and Put both read the form field DokuArtenInfo.
void TTerminTeilnehmerDokuArten::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TTerminTeilnehmerDokuArten>("Qvz.Models.TerminTeilnehmerDokuArten",
                                        "TTerminTeilnehmerDokuArten", "TerminTeilnehmerDokuArten")
          .Get("/{AUserID}/{AZeitraumVon}/{AZeitraumBis}", Roles("admin"), "text/plain",
               &TTerminTeilnehmerDokuArten::Get, PathParam<int>("AUserID"),
               PathParam<TDateTime>("AZeitraumVon"), PathParam<TDateTime>("AZeitraumBis"))
          .Post("", Roles("admin"), "application/json", &TTerminTeilnehmerDokuArten::Post,
                FormParam<std::string>("DokuArtenInfo"))
          .Put("", Roles("admin"), "application/json", &TTerminTeilnehmerDokuArten::Put,
               FormParam<std::string>("DokuArtenInfo"))
          .Delete("/{AID}", Roles("admin"), "application/json", &TTerminTeilnehmerDokuArten::Delete,
                  PathParam<int>("AID")));
}

}  // namespace Qvz::Models::TerminTeilnehmerDokuArten
