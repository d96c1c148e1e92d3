// The catchment area of a patient's address, looked up in the place directory by town and
// postcode, and by street where the town alone is ambiguous.
#include <string>

#include "base/Regional.h"
#include "base/Utf8.h"
#include "data/Query.h"
#include "questionnaire/catalogue/Generics.h"
#include "questionnaire/patient/PatientDaten.h"

namespace Qvz::Moduls::Fragen {
namespace {

using ClassHelper::Generics::TStringHelper;

constexpr int kOhneAdresse = 99;
constexpr int kOrtMehrdeutig = 90;
constexpr int kPlzMehrdeutig = 91;
constexpr int kImGebiet = 92;
constexpr int kAusserhalb = 93;
// A street prefix shorter than this matches too much to tell the areas apart.
constexpr std::size_t kMinStrassenPraefix = 4;
// Directory streets are far shorter, so a longer prefix cannot match; the cap keeps an
// overlong street from running one search per character.
constexpr std::size_t kMaxStrassenPraefix = 255;

// The postcodes of the region without their own directory entry, both ends included.
bool PlzImGebiet(int APlz) {
  static const int kBereiche[][2] = {
      {21202, 21449}, {21522, 21522}, {21601, 21789}, {26001, 27478}, {27607, 27809},
      {28784, 29399}, {29431, 31868}, {34331, 34353}, {34355, 34355}, {37001, 37194},
      {37197, 37199}, {37689, 37691}, {37697, 38479}, {38501, 38729}, {48442, 48465},
      {48478, 48480}, {48486, 48488}, {48497, 48531}, {49001, 49459}, {49551, 49849},
  };
  for (const auto& b : kBereiche)
    if (APlz >= b[0] && APlz <= b[1]) return true;
  return false;
}

std::string Gross(const std::string& AText) { return TStringHelper(AText).Uppercase(); }

}  // namespace

std::string TPatientDaten::GetEinzugsgebiet(TQvzADOQuery& ADataset) {
  const std::string plz = ADataset.FieldByName("PLZ").AsString();
  const std::string ort = ADataset.FieldByName("ORT").AsString();
  const std::string strasse = ADataset.FieldByName("STRASSE").AsString();
  if (TStringHelper(plz).Trim().empty() && TStringHelper(ort).Trim().empty())
    return IntToStr(kOhneAdresse);

  // Runs a directory search; true with the code when it found exactly one row.
  std::size_t anzahl = 0;
  std::string code;
  const auto suche = [&](const std::string& ASQL, bool AMitOrt, bool AMitPlz) {
    auto abfrage = NeueAbfrage(ASQL);
    if (AMitOrt) abfrage->ParamByName("Ort").SetString(Gross(ort));
    if (AMitPlz) abfrage->ParamByName("Plz").SetString(Gross(plz));
    abfrage->Open();
    anzahl = abfrage->RecordCount();
    if (anzahl > 0) code = IntToStr(abfrage->FieldByName("code").AsInteger());
    return anzahl == 1;
  };

  if (suche("select distinct plz, ort, code from OrtsverzeichnisRorarizo where Upper(Ort) = "
            ":Ort and plz = :Plz ",
            true, true))
    return code;
  if (suche("select distinct plz, ort, code from OrtsverzeichnisRorarizo where UPPER(ORT) = "
            ":Ort ",
            true, false))
    return code;
  const std::size_t orte = anzahl;
  if (suche("select distinct plz, ort, code from OrtsverzeichnisRorarizo where UPPER(PLZ) = "
            ":Plz",
            false, true))
    return code;
  const std::size_t plzs = anzahl;

  if (orte == 0 && plzs == 0) {
    const int zahl = TryStrToInt(TStringHelper(plz).Trim()).value_or(0);
    return IntToStr(PlzImGebiet(zahl) ? kImGebiet : kAusserhalb);
  }
  if (orte <= 1) return IntToStr(kPlzMehrdeutig);

  // The town is ambiguous: the longest prefix of the street that the directory knows there.
  std::u32string praefix = Utf8::Decode(TStringHelper(GetNurZeichenAus(Gross(strasse))).Trim());
  if (praefix.size() > kMaxStrassenPraefix) praefix.resize(kMaxStrassenPraefix);
  const std::string sql =
      plzs != 0 ? "select distinct plz, ort, strasse, code from OrtsverzeichnisRorarizo where "
                  "Plz = :Plz and upper(Ort) = :Ort and upper(Strasse) LIKE :Strasse order by "
                  "strasse, code"
                : "select distinct plz, ort, strasse, code from OrtsverzeichnisRorarizo where "
                  "upper(Ort) = :Ort and upper(Strasse) like :Strasse order by strasse, code";
  for (; praefix.size() >= kMinStrassenPraefix; praefix.pop_back()) {
    auto abfrage = NeueAbfrage(sql);
    abfrage->ParamByName("Ort").SetString(Gross(ort));
    if (plzs != 0) abfrage->ParamByName("Plz").SetString(Gross(plz));
    abfrage->ParamByName("Strasse").SetString(Utf8::Encode(praefix) + "%");
    abfrage->Open();
    if (!abfrage->Eof()) return IntToStr(abfrage->FieldByName("code").AsInteger());
  }
  return IntToStr(kOrtMehrdeutig);
}

}  // namespace Qvz::Moduls::Fragen
