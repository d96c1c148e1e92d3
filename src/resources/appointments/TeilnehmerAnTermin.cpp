/*
 * Lists, adds, changes and deletes participants of appointments over REST. A GET collects clients
 * and then staff into one JSON array; both lists share the condition and parameters set in
 * OeffneListe and differ in the joined person table and the kind. The writing methods call
 * InitialisiereFelder, run one statement and build the answer from this object. A database
 * exception during that statement is turned into a flag and a message in the object's fields, so
 * the answer must be built after the statement.
 */
#include "resources/appointments/TeilnehmerAnTermin.h"

#include <exception>

#include "base/Regional.h"
#include "data/RequestObject.h"
#include "resources/appointments/TerminMeldungen.h"
#include "resources/appointments/WerteAusText.h"
#include "rest/Resource.h"

namespace Qvz::Models::TeilnehmerAnTermin {

using Data::GetJsonText;
using Data::ParseRequestObject;
using namespace TerminMeldungen;

namespace {

// The appointments of the period in which the user takes part as a staff member: a client
// whose ID equals the user's would otherwise bring in the client's appointments.
constexpr const char* TermineDesBenutzers =
    "WHERE T.DatVon >= :ZeitraumVon AND T.DatVon <= :ZeitraumBis AND TeilnehmerArt = :Art and "
    "TT.TerminID in (Select Termine.ID From Termine inner join TerminTeilnehmer on "
    "TerminTeilnehmer.TerminID = Termine.ID Where TerminTeilnehmer.TeilnehmerID = :UserID and "
    "TerminTeilnehmer.TeilnehmerArt = :BenutzerArt) ";

// Gives a bit column as text, so that it goes out as a JSON string like the other values of a
// participant.
std::string BitText(const Data::TField& AField) { return AField.AsBoolean() ? "1" : "0"; }

}  // namespace

// Accepts whatever object it is given; numbers are checked later, when Post and Put convert them.
bool TTeilnehmerAnTermin::ValidiereRequestObjectInhalt(const TJson&) { return true; }

// Appends the shared condition to the given SELECT, so ASQL must end in a space after its joins,
// have no WHERE of its own and use the aliases T and TT. FQuery is left open for the caller to
// read and close.
void TTeilnehmerAnTermin::OeffneListe(const std::string& ASQL, TKalenderType AArt, int AUserID,
                                      TDateTime AZeitraumVon, TDateTime AZeitraumBis) {
  FQuery->SetSQL(ASQL + TermineDesBenutzers);
  // Art is the kind to be listed, BenutzerArt the kind in which the user must take part. With
  // ktKlient the result is the participants of kind 1 in appointments where the user is a
  // participant of kind 2.
  FQuery->ParamByName("Art").SetInteger(static_cast<int>(AArt));
  FQuery->ParamByName("UserID").SetInteger(AUserID);
  FQuery->ParamByName("BenutzerArt").SetInteger(static_cast<int>(TKalenderType::ktBenutzer));
  FQuery->ParamByName("ZeitraumVon").SetDateTime(AZeitraumVon);
  FQuery->ParamByName("ZeitraumBis").SetDateTime(AZeitraumBis);
  FQuery->Open();
}

std::string TTeilnehmerAnTermin::Get(int AUserID, TDateTime AZeitraumVon, TDateTime AZeitraumBis) {
  ErstelleADOKomponenten();
  TJson result = TJson::array();
  GetTeilnehmerData(result, AUserID, AZeitraumVon, AZeitraumBis);
  return Json::ToText(result);
}

// Both steps append to the same array and use FQuery, so the first must have read and closed its
// rows before the second sets new SQL.
void TTeilnehmerAnTermin::GetTeilnehmerData(TJson& AArray, int AUserID, TDateTime AZeitraumVon,
                                            TDateTime AZeitraumBis) {
  GetTeilnehmerPatientData(AArray, AUserID, AZeitraumVon, AZeitraumBis);
  GetTeilnehmerBenutzerData(AArray, AUserID, AZeitraumVon, AZeitraumBis);
}

// The condition on the kind keeps a staff participant from being joined to a client with the same
// number. Because of the inner join, a participant without a row in Msppp is not listed.
void TTeilnehmerAnTermin::GetTeilnehmerPatientData(TJson& AArray, int AUserID,
                                                   TDateTime AZeitraumVon, TDateTime AZeitraumBis) {
  OeffneListe(
      "Select TT.ID, TerminID, TeilnehmerID, TeilnehmerArt, TT.Bemerkung, TeilnehmerStatusID, "
      "PatNr, Name, Vorname, Mnr, Gruppe, TT.Abgerechnet, TT.Gezaehlt From TerminTeilnehmer TT "
      "INNER JOIN Msppp P ON TT.TeilnehmerID = P.ID INNER JOIN Termine T on T.ID = TT.TerminID ",
      TKalenderType::ktKlient, AUserID, AZeitraumVon, AZeitraumBis);
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson t = TJson::object();
    for (const char* key : {"ID", "TeilnehmerID", "TerminID", "TeilnehmerArt", "Bemerkung",
                            "TeilnehmerStatusID", "Name", "Vorname", "PatNr", "Mnr"})
      t[key] = FQuery->FieldByName(key).AsString();
    // Kept out of the loop above because the JSON key differs from the column name.
    t["GruppeID"] = FQuery->FieldByName("Gruppe").AsString();
    t["Abgerechnet"] = BitText(FQuery->FieldByName("Abgerechnet"));
    t["Gezaehlt"] = BitText(FQuery->FieldByName("Gezaehlt"));
    AArray.push_back(std::move(t));
  }
  FQuery->Close();
}

// Staff are matched by rvBenutzer.UserID, not by the ID column that the distribution lists use.
// These objects carry no Vorname, PatNr, Mnr or GruppeID, so a client of the interface has to look
// at TeilnehmerArt to know which keys to expect.
void TTeilnehmerAnTermin::GetTeilnehmerBenutzerData(TJson& AArray, int AUserID,
                                                    TDateTime AZeitraumVon,
                                                    TDateTime AZeitraumBis) {
  OeffneListe(
      "Select TT.ID, TerminID, TeilnehmerID, TeilnehmerArt, TT.Bemerkung, TeilnehmerstatusID, "
      "AnzeigeName, TT.Abgerechnet, TT.Gezaehlt From TerminTeilnehmer TT INNER JOIN rvBenutzer B "
      "ON TT.TeilnehmerID = B.UserID INNER JOIN Termine T on T.ID = TT.TerminID ",
      TKalenderType::ktBenutzer, AUserID, AZeitraumVon, AZeitraumBis);
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson t = TJson::object();
    // The SELECT spells the status column TeilnehmerstatusID, so reading it under this key relies
    // on a field lookup that ignores case.
    for (const char* key :
         {"ID", "TeilnehmerID", "TerminID", "TeilnehmerArt", "Bemerkung", "TeilnehmerStatusID"})
      t[key] = FQuery->FieldByName(key).AsString();
    t["Name"] = FQuery->FieldByName("AnzeigeName").AsString();
    t["Abgerechnet"] = BitText(FQuery->FieldByName("Abgerechnet"));
    t["Gezaehlt"] = BitText(FQuery->FieldByName("Gezaehlt"));
    AArray.push_back(std::move(t));
  }
  FQuery->Close();
}

// Records a failed write in the answer fields instead of throwing. The appointment's details are
// read through a new query object, separate from the FQuery whose statement failed. The ID is
// passed both as the text the request held and as the number for the lookup.
void TTeilnehmerAnTermin::MeldeGesperrt(const std::string& ATerminIDText, int ATerminID) {
  FGesperrtDurchServer = true;
  FFehlermeldungServer = MeldungMitServerZeile(
      Gesperrt, ATerminIDText, *ErstelleQuery(),
      "Select Betreff, DatVon, DatBis From Termine Where ID = :ID ", ATerminID);
}

std::string TTeilnehmerAnTermin::Post(const std::string& TeilnehmerInfo) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = ParseRequestObject(TeilnehmerInfo);
  // Converted here rather than by the database, so that a bad value writes nothing.
  const std::string terminIDText = GetJsonText(info, "TerminID");
  const int terminID = IntegerAusText(terminIDText);
  const int teilnehmerID = IntegerAusText(GetJsonText(info, "TeilnehmerID"));
  // The request calls the kind TeilnehmerArtID, while the column and the GET answer call it
  // TeilnehmerArt.
  const int teilnehmerArt = IntegerAusText(GetJsonText(info, "TeilnehmerArtID"));
  const int statusID = IntegerAusText(GetJsonText(info, "TeilnehmerStatusID"));
  const std::string bemerkung = GetJsonText(info, "Bemerkung");

  FQuery->SetSQL(
      "Insert Into TerminTeilnehmer (TerminID, TeilnehmerID, TeilnehmerArt, TeilnehmerStatusID, "
      "Abgerechnet, Gezaehlt, Bemerkung, Bora, AbsageGrund) Values (:TerminID, :TeilnehmerID, "
      ":TeilnehmerArt, :TeilnehmerStatusID, :Abgerechnet, :Gezaehlt, :Bemerkung, :Bora, "
      ":AbsageGrund)");
  FQuery->ParamByName("TerminID").SetInteger(terminID);
  FQuery->ParamByName("TeilnehmerID").SetInteger(teilnehmerID);
  FQuery->ParamByName("TeilnehmerArt").SetInteger(teilnehmerArt);
  FQuery->ParamByName("TeilnehmerStatusID").SetInteger(statusID);
  // Abgerechnet, Gezaehlt, Bora and AbsageGrund get fixed starting values whatever the request
  // contains; Put does not change them either.
  FQuery->ParamByName("Abgerechnet").SetBoolean(false);
  FQuery->ParamByName("Gezaehlt").SetBoolean(false);
  FQuery->ParamByName("Bemerkung").SetString(bemerkung);
  FQuery->ParamByName("Bora").SetBoolean(false);
  FQuery->ParamByName("AbsageGrund").SetString("");
  long long neueID = 0;
  // Only the insert is inside the try block. A conversion error further up leaves the method as an
  // exception, while a failed insert still produces a regular answer with the message.
  try {
    neueID = FQuery->ExecInsert();
  } catch (const std::exception&) {
    MeldeGesperrt(terminIDText, terminID);
  }
  // MeldeGesperrt sets the flag, so after a failed insert the answer is built with 0 in place of a
  // new ID.
  return AntwortMitNeuerID(*this, FGesperrtDurchServer ? 0 : neueID);
}

// Changes the status and the remark of an existing row; its appointment, participant and kind
// cannot be altered this way. Both values are written together, so a request has to send the
// remark again even when only the status changes.
std::string TTeilnehmerAnTermin::Put(const std::string& TeilnehmerInfo) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = ParseRequestObject(TeilnehmerInfo);
  // The conversions stand before the try block, so that a bad number is not reported as a blocked
  // record.
  const int statusID = IntegerAusText(GetJsonText(info, "TeilnehmerStatusID"));
  const std::string bemerkung = GetJsonText(info, "Bemerkung");
  const int id = StrToInt(GetJsonText(info, "ID"));

  FQuery->SetSQL(
      "Update TerminTeilnehmer SET TeilnehmerStatusID = :TeilnehmerStatusID, Bemerkung = "
      ":Bemerkung WHERE ID = :ID");
  FQuery->ParamByName("TeilnehmerStatusID").SetInteger(statusID);
  FQuery->ParamByName("Bemerkung").SetString(bemerkung);
  FQuery->ParamByName("ID").SetInteger(id);
  try {
    FQuery->ExecSQL();
  } catch (const std::exception&) {
    // TerminID serves the message alone, so it is read here and plays no part in an update that
    // succeeds.
    const std::string terminIDText = GetJsonText(info, "TerminID");
    MeldeGesperrt(terminIDText, IntegerAusText(terminIDText));
  }
  return AntwortMitUmschlag(*this);
}

std::string TTeilnehmerAnTermin::Delete(int ATerminTeilnehmerID) {
  ErstelleADOKomponenten();
  InitialisiereFelder();
  LoescheTerminTeilnehmer(ATerminTeilnehmerID);
  return AntwortMitUmschlag(*this);
}

// Uses FQuery and the answer fields, so the caller must have run ErstelleADOKomponenten and
// InitialisiereFelder, as Delete does. A failure does not reach the caller as an exception; it
// shows in FGesperrtDurchServer.
void TTeilnehmerAnTermin::LoescheTerminTeilnehmer(int ATerminTeilnehmerID) {
  FQuery->SetSQL("Delete From TerminTeilnehmer WHERE ID = :ID");
  FQuery->ParamByName("ID").SetInteger(ATerminTeilnehmerID);
  try {
    FQuery->ExecSQL();
  } catch (const std::exception&) {
    FGesperrtDurchServer = true;
    // Only the participant's ID is known here, so the appointment is found by a join and
    // MeldeGesperrt, which needs the appointment's ID, cannot be used. The lookup works because
    // the failed DELETE has left the participant's row in place.
    FFehlermeldungServer = MeldungMitServerZeile(
        LoeschenGesperrt, IntToStr(ATerminTeilnehmerID), *ErstelleQuery(),
        "Select T.Betreff, T.DatVon, T.DatBis From Termine T Inner Join TerminTeilnehmer TT on "
        "TT.TerminID = T.ID Where TT.ID = :ID",
        ATerminTeilnehmerID);
  }
}

void TTeilnehmerAnTermin::Register() {
  using namespace Rest;
  // Post and Put take their JSON text from the form field TeilnehmerInfo, whereas Get and Delete
  // take their values from the path. The names in the path templates must match those given to
  // PathParam.
  TMARSResourceRegistry::Instance().Register(
      Route<TTeilnehmerAnTermin>("Qvz.Models.TeilnehmerAnTermin", "TTeilnehmerAnTermin",
                                 "TeilnehmerAnTermin")
          .Get("/{AUserID}/{AZeitraumVon}/{AZeitraumBis}", Roles("admin"), "text/plain",
               &TTeilnehmerAnTermin::Get, PathParam<int>("AUserID"),
               PathParam<TDateTime>("AZeitraumVon"), PathParam<TDateTime>("AZeitraumBis"))
          .Post("", Roles("admin"), "application/json", &TTeilnehmerAnTermin::Post,
                FormParam<std::string>("TeilnehmerInfo"))
          .Put("", Roles("admin"), "application/json", &TTeilnehmerAnTermin::Put,
               FormParam<std::string>("TeilnehmerInfo"))
          .Delete("/{ATerminTeilnehmerID}", Roles("admin"), "application/json",
                  &TTeilnehmerAnTermin::Delete, PathParam<int>("ATerminTeilnehmerID")));
}

}  // namespace Qvz::Models::TeilnehmerAnTermin
