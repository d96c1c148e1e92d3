/*
 * Returns the active appointment types among a user's favourites as a JSON array. Get first asks
 * the database whether the release column exists, because naming a missing column would make the
 * statement fail. It then runs the statement with or without the release condition and turns the
 * open result into objects.
 */
#include "resources/appointments/Terminart.h"

#include "rest/Resource.h"

namespace Qvz::Models::Terminart {
namespace {

// The system colour of a window background, stored by the desktop program.
constexpr int ClWindow = -16777211;
// White as a plain colour number: 255 * 65536 + 255 * 256 + 255 = 16777215.
constexpr int ClWhite = 16777215;

const char* const SelectTerminarten =
    "Select Ta.ID, Ta.Art, Ta.v_text1, Ta.Text, Ta.v_color, Ta.v_dauer, Ta.Gruppe, "
    "Ta.Prioritaet, Ta.MaxAnzahlTeilnehmer FROM m0Terminarten TA INNER JOIN "
    "TerminartenFavoriten TF ON TF.TerminartID = Ta.ID WHERE ";

// Each optional condition ends in "and", so the fixed conditions must follow. :ID occurs only with
// AEineArt, and the caller must set it in just that case.
std::string Statement(bool AFreigegeben, bool AEineArt) {
  std::string sql = SelectTerminarten;
  if (AFreigegeben) sql += "MobilFreigegeben = 1 and ";
  if (AEineArt) sql += "Ta.ID = :ID and ";
  return sql + "TA.abwart = 2 and TA.v_Bereich <> 10 and aktiv = 1 and TF.BenutzerID = :UserID ";
}

}  // namespace

std::string TTerminart::Get(int ATerminArtID, int AUserID) {
  ErstelleADOKomponenten();
  FQuery->SetSQL(FQuery->Connection()->Dialect().ColumnExistsSQL());
  FQuery->ParamByName("TableName").SetString("M0Terminarten");
  FQuery->ParamByName("ColumnName").SetString("MobilFreigegeben");
  FQuery->Open();
  const int anzahl = FQuery->FieldByName("Anzahl").AsInteger();
  FQuery->Close();

  // The ID 0 asks for all favourites, any other for that one type.
  const bool eineArt = ATerminArtID != 0;
  auto open = [&](bool freigegeben) {
    FQuery->SetSQL(Statement(freigegeben, eineArt));
    if (eineArt) FQuery->ParamByName("ID").SetInteger(ATerminArtID);
    FQuery->ParamByName("UserID").SetInteger(AUserID);
    FQuery->Open();
  };
  // Where types can be released for mobile use, only released favourites, unless none is.
  if (anzahl >= 1) {
    open(true);
    // The second run drops only the release condition. When one type is asked for, emptiness is
    // judged for that type alone, whatever other favourites are released.
    if (FQuery->IsEmpty()) open(false);
  } else {
    open(false);
  }

  TJson result = TJson::array();
  for (; !FQuery->Eof(); FQuery->Next()) {
    TJson art = TJson::object();
    art["TerminArtID"] = FQuery->FieldByName("ID").AsString();
    art["Art"] = FQuery->FieldByName("Art").AsString();
    art["Text"] = FQuery->FieldByName("v_text1").AsString();
    art["Bemerkung"] = FQuery->FieldByName("Text").AsString();
    const auto& farbe = FQuery->FieldByName("v_color");
    // Null is tested before the number is read. A stored -16777211 goes out as "16777215"; other
    // colours keep their stored value.
    art["Farbe"] = !farbe.IsNull() && farbe.AsInteger() == ClWindow ? std::to_string(ClWhite)
                                                                    : farbe.AsString();
    const std::string dauer = FQuery->FieldByName("v_dauer").AsString();
    // A type without a duration is sent as "0", not as an empty text.
    art["Dauer"] = dauer.empty() ? "0" : dauer;
    art["Gruppe"] = FQuery->FieldByName("Gruppe").AsString();
    art["Prioritaet"] = FQuery->FieldByName("Prioritaet").AsString();
    art["MaxTeilnehmer"] = FQuery->FieldByName("MaxAnzahlTeilnehmer").AsString();
    result.push_back(std::move(art));
  }
  FQuery->Close();
  return Json::ToText(result);
}

void TTerminart::Register() {
  using namespace Rest;
  TMARSResourceRegistry::Instance().Register(
      Route<TTerminart>("Qvz.Models.Terminart", "TTerminart", "Terminart")
          .Get("/{ATerminArtID}/{AUserID}", Roles("admin, manager"), "text/plain", &TTerminart::Get,
               PathParam<int>("ATerminArtID"), PathParam<int>("AUserID")));
}

}  // namespace Qvz::Models::Terminart
