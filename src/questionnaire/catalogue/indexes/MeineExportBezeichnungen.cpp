/*
 * Maps each normalised export designation to the IDs of the questions using it, filled once by the
 * constructor in question list order.
 */
#include "questionnaire/catalogue/indexes/MeineExportBezeichnungen.h"

#include "questionnaire/catalogue/Generics.h"

namespace Qvz::Models::MeineExportBezeichnungen {

TMeineExportBezeichnungen::TMeineExportBezeichnungen(TKDSStammdaten* AOwner,
                                                     const CustomFragen::TCustomFragen& AFragen)
    : TSimpleKDSListe(AOwner), FFragen(AFragen) {
  LadeListe();
}

void TMeineExportBezeichnungen::LadeListe() {
  for (const auto& Q : FFragen.Items()) {
    // Question 5 with "bw20" and question 6 with " BW20 " share the key BW20, holding 5, CR LF, 6.
    // Blank designations all meet under the empty key.
    const std::string key = ClassHelper::Generics::TStringHelper(
                                ClassHelper::Generics::AnsiUpperCase(Q.ExportBezeichnung()))
                                .Trim();
    if (std::string* ids = FExportBezeichnungen.Find(key))
      *ids += "\r\n" + std::to_string(Q.ID());
    else
      FExportBezeichnungen.AddOrSetValue(key, std::to_string(Q.ID()));
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::MeineExportBezeichnungen
