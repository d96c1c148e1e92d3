/*
 * Lists a user's appointments as JSON and creates new ones from the JSON the app sends. A new row
 * is built in stages on one prepared insert: the app's values and fixed starting values, then the
 * defaults of the appointment type, and only then a transaction that writes the row, its number
 * and its billing keys. FQuery carries that insert from stage to stage, so lookups made while it
 * is being filled run on a second query. An invalid type ends the work before the insert is
 * prepared, with an error text and the ID 0.
 */
#include "resources/appointments/Termin.h"

#include <Poco/UUIDGenerator.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/Exceptions.h"
#include "base/Regional.h"
#include "data/RequestObject.h"
#include "data/Transaktion.h"
#include "resources/appointments/DBTerminTeilnehmer.h"
#include "resources/appointments/TerminMeldungen.h"
#include "resources/appointments/WerteAusText.h"
#include "rest/Resource.h"

namespace Qvz::Models::Termin {

using Data::GetJsonText;
using Data::ParseRequestObject;
using namespace TerminMeldungen;
namespace {

// The columns of Termine in the table's order.
const std::vector<std::string>& TerminSpalten() {
  // The insert names each of these columns, so a column added here also needs its parameter set,
  // either in SetzeWerteDerApp or in SetzeVorgabenDerTerminArt. Built once on first use and then
  // shared by reference.
  static const std::vector<std::string> columns = {"DatVon",
                                                   "Datbis",
                                                   "Stempel",
                                                   "Betreff",
                                                   "Bemerkung",
                                                   "Ort",
                                                   "TerminTyp",
                                                   "TerminOptionen",
                                                   "TerminArtID",
                                                   "Bereich",
                                                   "Color",
                                                   "Dienstbuch",
                                                   "Aufgabe",
                                                   "ErfasstVon",
                                                   "ErfasstAm",
                                                   "GeaendertVon",
                                                   "GeaendertAm",
                                                   "Erledigt",
                                                   "ErledigtVon",
                                                   "KursID",
                                                   "Recht",
                                                   "Geloescht",
                                                   "Oeffentlich",
                                                   "Zielvorgabe",
                                                   "OPSLeistung",
                                                   "TerminKennung",
                                                   "KTL2015ID",
                                                   "KTL2008ID",
                                                   "KTL2006",
                                                   "KTLUmrechnung",
                                                   "KTLMinuten",
                                                   "KTLEinheiten",
                                                   "KTLZeitCode2015",
                                                   "KTLZeitCode2008",
                                                   "Abrechnungsbetrag",
                                                   "AdressID",
                                                   "Bora",
                                                   "MengenerfassungMenge",
                                                   "AnzahlAufenthalte",
                                                   "SHCode",
                                                   "SUBerCode",
                                                   "OrtDerLeistung",
                                                   "ArtDerLeistung",
                                                   "MitTeilnahmeDesBetroffenem",
                                                   "MitTeilnahmeVonAnderen",
                                                   "MitTeilnahmeVonAngehoerigen",
                                                   "MitTeilnahmeDerInstitution",
                                                   "KontaktFaceToFace",
                                                   "KontaktTelefonisch",
                                                   "KontaktEmail",
                                                   "KontaktSchriftlich",
                                                   "KontaktOrganisatorisch",
                                                   "KontaktVideokommunikation",
                                                   "KontaktChatOderMessenger",
                                                   "EntlassungsArt",
                                                   "Gesperrt",
                                                   "Kontaktcode",
                                                   "FormelErgebnis"};
  return columns;
}

// Builds the column list and the parameter list in one pass, so that both keep the same order and
// length. The first three columns give "Insert Into Termine (DatVon, Datbis, Stempel" and "Values
// (:DatVon, :DatBis, :Stempel".
std::string InsertStatement() {
  std::string names, params;
  for (const auto& c : TerminSpalten()) {
    names += (names.empty() ? "" : ", ") + c;
    // The column is spelled Datbis, but its parameter is named DatBis, the spelling under which
    // SetzeWerteDerApp sets it.
    params += (params.empty() ? ":" : ", :") + (c == "Datbis" ? std::string("DatBis") : c);
  }
  return "Insert Into Termine (" + names + ") Values (" + params + ")";
}

// The switched documentation columns, copied from the type when "<name>Erheben" is above 0.
struct TSchalter {
  const char* Name;
  // Chooses between SetInteger and SetBoolean when the value is copied from the type; true for the
  // two columns that hold a number instead of a yes or no.
  bool IstInteger;
};
// Each name is used three times: as a parameter of the insert, as a column of the type and, with
// "Erheben" appended, as the switch of the type. A new entry therefore also needs its place in
// TerminSpalten and both of its columns in the select of SetzeVorgabenDerTerminArt.
constexpr TSchalter SchalterSpalten[] = {
    {"OrtDerLeistung", true},
    {"ArtDerLeistung", true},
    {"MitTeilnahmeDesBetroffenem", false},
    {"MitTeilnahmeVonAnderen", false},
    {"MitTeilnahmeVonAngehoerigen", false},
    {"MitTeilnahmeDerInstitution", false},
    {"KontaktSchriftlich", false},
    {"KontaktTelefonisch", false},
    {"KontaktOrganisatorisch", false},
    {"KontaktEmail", false},
    {"KontaktVideokommunikation", false},
    {"KontaktChatOderMessenger", false},
    {"KontaktFaceToFace", false},
};

}  // namespace

// Takes the values from the app's JSON and not from the database, so the text shows the
// appointment as it was sent. AInfo is replaced, not extended.
void GetTerminInformationen(const TJson& ATerminInfo, std::string& AInfo) {
  AInfo = TerminBlock(GetJsonText(ATerminInfo, "ID"), GetJsonText(ATerminInfo, "Betreff"),
                      GetJsonText(ATerminInfo, "DatVon"), GetJsonText(ATerminInfo, "DatBis"));
}

// Only the start of an appointment decides whether it is listed, with both bounds included: for 1
// to 7 May, one that began on 30 April and ends on 2 May is left out. The inner join to the type
// also drops appointments whose type row is missing, and AbwArt must be 2. No hit gives an empty
// array.
std::string TTermin::Get(int AUserID, TDateTime AZeitraumVon, TDateTime AZeitraumBis) {
  ErstelleADOKomponenten();
  // Only staff rows: a client whose ID equals the user's would bring in the client's
  // appointments.
  FQuery->SetSQL(
      "Select T.ID, T.DatVon, T.DatBis, T.Betreff, T.Ort, T.ErfasstVon, T.GeaendertVon, "
      "T.Color, T.ErfasstAm, T.GeaendertAm, T.Bemerkung, T.TerminArtID, TA.Prioritaet, "
      "T.Dienstbuch, TA.Text As TerminArtBemerkung FROM Termine T "
      "INNER JOIN m0Terminarten TA ON TA.ID = T.TerminArtID "
      "INNER JOIN TerminTeilnehmer TT ON TT.TerminID = T.id "
      "WHERE T.DatVon >= :ZeitraumVon and T.DatVon <= :ZeitraumBis and TT.TeilnehmerID = "
      ":UserID and TT.TeilnehmerArt = :TeilnehmerArt and TA.AbwArt = 2 ");
  FQuery->ParamByName("UserID").SetInteger(AUserID);
  FQuery->ParamByName("TeilnehmerArt").SetInteger(static_cast<int>(TKalenderType::ktBenutzer));
  FQuery->ParamByName("ZeitraumVon").SetDateTime(AZeitraumVon);
  FQuery->ParamByName("ZeitraumBis").SetDateTime(AZeitraumBis);
  FQuery->Open();
  TJson result = TJson::array();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson termin = TJson::object();
    // The ID is the one number in the object; the other values go out as text, even counts,
    // colours and flags.
    termin["ID"] = FQuery->FieldByName("ID").AsInteger();
    termin["DatVon"] = FQuery->FieldByName("DatVon").AsString();
    termin["DatBis"] = FQuery->FieldByName("DatBis").AsString();
    termin["Betreff"] = FQuery->FieldByName("Betreff").AsString();
    termin["Ort"] = FQuery->FieldByName("Ort").AsString();
    termin["ErfasstVon"] = FQuery->FieldByName("ErfasstVon").AsString();
    const std::string geaendertVon = FQuery->FieldByName("GeaendertVon").AsString();
    // An appointment without an editor is reported as "0", so the app gets a number in text form
    // here and not an empty string.
    termin["GeaendertVon"] = geaendertVon.empty() ? "0" : geaendertVon;
    termin["Farbe"] = FQuery->FieldByName("Color").AsString();
    termin["ErfasstAm"] = FQuery->FieldByName("ErfasstAm").AsString();
    termin["GeaendertAm"] = FQuery->FieldByName("GeaendertAm").AsString();
    termin["Bemerkung"] = FQuery->FieldByName("Bemerkung").AsString();
    termin["TerminArtID"] = FQuery->FieldByName("TerminArtID").AsString();
    termin["Dienstbuch"] = FQuery->FieldByName("Dienstbuch").AsBoolean() ? "1" : "0";
    termin["Prioritaet"] = FQuery->FieldByName("Prioritaet").AsString();
    termin["TerminArtBemerkung"] = FQuery->FieldByName("TerminArtBemerkung").AsString();
    // A constant: no collision is worked out for this list.
    termin["Kollidiert"] = "False";
    result.push_back(std::move(termin));
  }
  FQuery->Close();
  return Json::ToText(result);
}

// Counts active types only, so a type that exists but has been switched off is treated like an
// unknown one. It puts its own statement into FQuery and must therefore run before the insert is
// prepared there.
bool TTermin::IstTerminArtVorhanden(int ATerminArtID) {
  FQuery->SetSQL("Select Count(*) as Anzahl From m0TerminArten Where ID = :ID and Aktiv = 1");
  FQuery->ParamByName("ID").SetInteger(ATerminArtID);
  FQuery->Open();
  const int anzahl = FQuery->FieldByName("Anzahl").AsInteger();
  FQuery->Close();
  return anzahl > 0;
}

// A random UUID in upper case and in braces, 38 characters in all: 36 for the UUID with its
// hyphens and 2 for the braces.
std::string TTermin::GetGUID() {
  std::string text = Poco::UUIDGenerator::defaultGenerator().createRandom().toString();
  // The lambda takes unsigned char because toupper is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return "{" + text + "}";
}

// Keeps the stored remark and puts the app's text behind it under a dated heading, so nothing
// already documented is overwritten. ADBTermin must have been loaded before, as its Bemerkung is
// the first part of the result.
std::string TTermin::GetKombinierteDokumentation(const std::string& ABemerkung,
                                                 const TDBTermin& ADBTermin,
                                                 TDateTime AGeaendertAm) {
  return ADBTermin.Bemerkung + LfCr + "Ergänzung aus der App vom " + DateTimeToStr(AGeaendertAm) +
         ": " + LfCr + ABemerkung;
}

std::string TTermin::Post(const std::string& TerminInfo) {
  // Comes first because the later steps work on FQuery.
  ErstelleADOKomponenten();
  InitialisiereFelder();
  const TJson info = ParseRequestObject(TerminInfo);
  // 0 means that the type was refused and nothing was written; the reason is then in
  // FFehlermeldungServer of this object, which is passed on to the answer along with the ID.
  const int neueID = LegeNeuenTerminAn(info);
  return AntwortMitNeuerID(*this, neueID);
}

namespace {

using QvzADODatabase::TParameter;
using TQuery = Data::TQvzADOQuery;

// The app's values and the fixed starting values of a new row; every value is read and
// converted before anything is written.
void SetzeWerteDerApp(TQuery& insert, const TJson& ATerminInfo, int terminArtID) {
  // The conversions go into locals ahead of the first parameter, so a date that can't be read ends
  // the call while the insert is still untouched.
  const TDateTime datVon = StrToDateTime(GetJsonText(ATerminInfo, "DatVon"));
  const TDateTime datBis = StrToDateTime(GetJsonText(ATerminInfo, "DatBis"));
  const std::string betreff = GetJsonText(ATerminInfo, "Betreff");
  const std::string bemerkung = GetJsonText(ATerminInfo, "Bemerkung");
  const std::string ort = GetJsonText(ATerminInfo, "Ort");
  const int farbe = IntegerAusText(GetJsonText(ATerminInfo, "Farbe"));
  const int erfasstVon = IntegerAusText(GetJsonText(ATerminInfo, "ErfasstVon"));
  const auto erfasstAm = DatumAusText(GetJsonText(ATerminInfo, "ErfasstAm"));
  const int geaendertVon = IntegerAusText(GetJsonText(ATerminInfo, "GeaendertVon"));
  const auto geaendertAm = DatumAusText(GetJsonText(ATerminInfo, "GeaendertAm"));

  // Shorthand for the parameter lookup; it returns a reference, so the setters act on the insert
  // itself. The insert must already have its statement.
  auto param = [&insert](const char* name) -> TParameter& { return insert.ParamByName(name); };
  param("DatVon").SetDateTime(datVon);
  param("DatBis").SetDateTime(datBis);
  param("Stempel").SetString(TTermin::GetGUID());
  param("Betreff").SetString(betreff);
  param("Bemerkung").SetString(bemerkung);
  param("Ort").SetString(ort);
  param("TerminTyp").SetInteger(0);
  param("TerminOptionen").SetInteger(2);
  param("TerminArtID").SetInteger(terminArtID);
  param("Color").SetInteger(farbe);
  param("ErfasstVon").SetInteger(erfasstVon);
  // DatumAusText may yield no date. The parameter is then left as the statement created it, and no
  // substitute such as the current time is put in. The same holds for GeaendertAm below.
  if (erfasstAm) param("ErfasstAm").SetDateTime(*erfasstAm);
  param("GeaendertVon").SetInteger(geaendertVon);
  if (geaendertAm) param("GeaendertAm").SetDateTime(*geaendertAm);
  param("Erledigt").SetBoolean(false);
  param("ErledigtVon").SetInteger(0);
  param("KursID").SetInteger(0);
  param("Geloescht").SetBoolean(false);
  param("Zielvorgabe").SetInteger(0);
  param("OPSLeistung").SetString("");
  // Empty only for the moment: the number is the row's own ID, which is not known before the
  // insert, so FuegeTerminEin adds it afterwards.
  param("TerminKennung").SetString("");
  param("KTL2015ID").SetInteger(0);
  param("KTL2008ID").SetInteger(0);
  param("KTL2006").SetString("");
  param("KTLUmrechnung").SetInteger(0);
  param("KTLMinuten").SetInteger(0);
  param("KTLEinheiten").SetInteger(0);
  param("KTLZeitCode2015").SetString("");
  param("KTLZeitCode2008").SetString("");
  param("Abrechnungsbetrag").SetFloat(0.0);
  param("AdressID").SetInteger(0);
  param("MengenerfassungMenge").SetInteger(0);
  // Cleared instead of set to 0, so that "not recorded" stays distinct from a count of zero.
  param("AnzahlAufenthalte").Clear();
  param("EntlassungsArt").SetString("");
  param("Gesperrt").SetBoolean(false);
  param("FormelErgebnis").SetInteger(0);
}

// The defaults and switches of the appointment type.
void SetzeVorgabenDerTerminArt(TQuery& insert, TQuery& typ, int terminArtID) {
  auto param = [&insert](const char* name) -> TParameter& { return insert.ParamByName(name); };
  typ.SetSQL(
      "Select KontaktFaceToFaceErheben, KontaktTelefonischErheben, KontaktEmailErheben, "
      "KontaktSchriftlichErheben, KontaktOrganisatorischErheben, "
      "KontaktVideokommunikationErheben, KontaktChatOderMessengerErheben, KontaktFaceToFace, "
      "KontaktTelefonisch, KontaktEmail, KontaktSchriftlich, KontaktOrganisatorisch, "
      "KontaktVideokommunikation, KontaktChatOderMessenger, OrtDerLeistungErheben, "
      "OrtDerLeistung, ArtDerLeistungErheben, ArtDerLeistung, "
      "MitTeilnahmeDesBetroffenemErheben, MitTeilnahmeDesBetroffenem, "
      "MitTeilnahmeVonAnderenErheben, MitTeilnahmeVonAnderen, "
      "MitTeilnahmeVonAngehoerigenErheben, MitTeilnahmeVonAngehoerigen, "
      "MitTeilnahmeDerInstitutionErheben, MitTeilnahmeDerInstitution, SHCode, SHCodeVorgabe, "
      "SUBerCode, SUBerCodeVorgabe, v_dienstbuch, v_aufgabe, v_oeffentlich, v_recht, Bora, "
      "MitKontaktcode, KontaktcodeVorgabe, v_bereich From m0TerminArten Where ID = :ID ");
  typ.ParamByName("ID").SetInteger(terminArtID);
  typ.Open();
  param("Bereich").SetInteger(typ.FieldByName("v_bereich").AsInteger());
  param("Oeffentlich").SetBoolean(typ.FieldByName("v_oeffentlich").AsBoolean());
  param("Bora").SetBoolean(typ.FieldByName("Bora").AsBoolean());
  param("Aufgabe").SetBoolean(typ.FieldByName("v_aufgabe").AsBoolean());
  param("Dienstbuch").SetBoolean(typ.FieldByName("v_dienstbuch").AsBoolean());
  param("Recht").SetInteger(typ.FieldByName("v_recht").AsInteger());
  // In the type, SHCode is a yes or no and SHCodeVorgabe the code itself, while the SHCode of the
  // appointment holds the code. With the flag set and a default of "12" the appointment gets "12";
  // without the flag it gets an empty text, even if a default is stored. Kontaktcode and SUBerCode
  // follow the same pattern.
  param("SHCode").SetString(
      typ.FieldByName("SHCode").AsBoolean() ? typ.FieldByName("SHCodeVorgabe").AsString() : "");
  param("Kontaktcode")
      .SetString(typ.FieldByName("MitKontaktcode").AsBoolean()
                     ? typ.FieldByName("KontaktcodeVorgabe").AsString()
                     : "");
  param("SUBerCode")
      .SetString(typ.FieldByName("SUBerCode").AsBoolean()
                     ? typ.FieldByName("SUBerCodeVorgabe").AsString()
                     : "");
  for (const auto& s : SchalterSpalten) {
    auto& p = param(s.Name);
    // With OrtDerLeistungErheben 1 and OrtDerLeistung 3 the appointment gets 3. With the switch at
    // 0 the 3 is ignored and the parameter cleared.
    if (typ.FieldByName(std::string(s.Name) + "Erheben").AsInteger() > 0) {
      if (s.IstInteger)
        p.SetInteger(typ.FieldByName(s.Name).AsInteger());
      else
        p.SetBoolean(typ.FieldByName(s.Name).AsBoolean());
    } else {
      // Cleared and not set to 0 or false, which would read as an answer to something this type
      // doesn't ask for.
      p.Clear();
    }
  }
  typ.Close();
}

// The billing keys of the type, where the database has them.
std::vector<std::string> AbrechnungsSchluesselDerTerminArt(TQuery& typ, int terminArtID) {
  std::vector<std::string> schluessel;
  typ.SetSQL(typ.Connection()->Dialect().TableExistsSQL());
  typ.ParamByName("TableName").SetString("AbrechnungsSchluesselAnTerminArten");
  typ.Open();
  const bool mitSchluesseln = typ.FieldByName("Anzahl").AsInteger() > 0;
  // Closed here because the same query takes the next statement.
  typ.Close();
  if (mitSchluesseln) {
    typ.SetSQL(
        "Select AbrechnungsSchluessel From AbrechnungsSchluesselAnTerminArten Where "
        "TerminArtID = :TerminArtID ");
    typ.ParamByName("TerminArtID").SetInteger(terminArtID);
    typ.Open();
    for (; !typ.Eof(); typ.Next())
      schluessel.push_back(typ.FieldByName("AbrechnungsSchluessel").AsString());
    typ.Close();
  }
  return schluessel;
}

// Inserts the row with its number and billing keys; one transaction: an appointment without
// its number or keys would be created again by the app, which never learnt its ID.
int FuegeTerminEin(TQuery& insert, const std::vector<std::string>& schluessel) {
  Data::TTransaktion transaktion(*insert.Connection());
  // Must be the first statement run: the SetSQL that follows replaces the prepared insert together
  // with its values. The new ID is kept in a local because the update, the key rows and the answer
  // to the app all need it.
  const int neueID = static_cast<int>(insert.ExecInsert());

  insert.SetSQL("Update Termine Set TerminKennung = :ID1 Where ID = :ID2 ");
  insert.ParamByName("ID1").SetInteger(neueID);
  insert.ParamByName("ID2").SetInteger(neueID);
  insert.ExecSQL();

  // One statement serves all keys, with its parameters set anew for each. ID 815 with the keys "A"
  // and "B" gives the rows (815, "A", 0) and (815, "B", 0); the amount always starts at 0.
  if (!schluessel.empty()) {
    insert.SetSQL(
        "Insert into AbrechnungsSchluesselAnTermine (Terminid, AbrechnungsSchluessel, "
        "AbrechnungsBetrag) Values (:TerminID, :Abrechnungsschluessel, 0) ");
    for (const auto& s : schluessel) {
      insert.ParamByName("TerminID").SetInteger(neueID);
      insert.ParamByName("Abrechnungsschluessel").SetString(s);
      insert.ExecSQL();
    }
  }
  // The last step, so an exception in any statement above leaves the function before the commit is
  // reached.
  transaktion.Commit();
  return neueID;
}

}  // namespace

// Everything that only reads or converts is done before FuegeTerminEin opens the transaction,
// which keeps it short and limits it to the writes. Returns the new ID, or 0 for a refused type.
int TTermin::LegeNeuenTerminAn(const TJson& ATerminInfo) {
  const int terminArtID = StrToInt(GetJsonText(ATerminInfo, "TerminArtID"));
  if (!IstTerminArtVorhanden(terminArtID)) {
    // The message repeats subject and times as the app sent them, because the refused appointment
    // has no ID by which the user could recognise it.
    FFehlermeldungServer =
        std::string("Folgender Termin wurde nicht erstellt, da die Terminart ungültig ist. ") +
        LfCr + LfCr + "Betreff: " + GetJsonText(ATerminInfo, "Betreff") + LfCr +
        "Von: " + GetJsonText(ATerminInfo, "DatVon") + LfCr +
        "Bis: " + GetJsonText(ATerminInfo, "DatBis");
    return 0;
  }

  // Set only after the type check, which uses the same query, and before the two functions that
  // look up its parameters.
  FQuery->SetSQL(InsertStatement());
  SetzeWerteDerApp(*FQuery, ATerminInfo, terminArtID);
  auto typ = ErstelleQuery();
  SetzeVorgabenDerTerminArt(*FQuery, *typ, terminArtID);
  const std::vector<std::string> schluessel = AbrechnungsSchluesselDerTerminArt(*typ, terminArtID);
  return FuegeTerminEin(*FQuery, schluessel);
}

void TTermin::Register() {
  using namespace Rest;
  // The path parameters are handed to Get in the order given here, so that order must match its
  // signature, and each name must match its placeholder in the path. Post and Put take the
  // appointment as JSON text in the form field TerminInfo. All four routes require the admin role.
  TMARSResourceRegistry::Instance().Register(
      Route<TTermin>("Qvz.Models.Termin", "TTermin", "Termin")
          .Get("/{AUserID}/{AZeitraumVon}/{AZeitraumBis}", Roles("admin"), "application/json",
               &TTermin::Get, PathParam<int>("AUserID"), PathParam<TDateTime>("AZeitraumVon"),
               PathParam<TDateTime>("AZeitraumBis"))
          .Post("", Roles("admin"), "application/json", &TTermin::Post,
                FormParam<std::string>("TerminInfo"))
          .Put("", Roles("admin"), "application/json", &TTermin::Put,
               FormParam<std::string>("TerminInfo"))
          .Delete("/{ATerminID}", Roles("admin"), "application/json", &TTermin::Delete,
                  PathParam<int>("ATerminID")));
}

}  // namespace Qvz::Models::Termin
