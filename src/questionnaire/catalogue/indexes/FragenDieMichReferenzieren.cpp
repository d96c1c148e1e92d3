/*
 * Builds, once during construction, an index from each positive ReferenzInfoID to the IDs of the
 * questions carrying it, in question list order.
 */
#include "questionnaire/catalogue/indexes/FragenDieMichReferenzieren.h"

namespace Qvz::Models::FragenDieMichReferenzieren {

TFragenDieMichReferenzieren::TFragenDieMichReferenzieren(TKDSStammdaten* AOwner,
                                                         const CustomFragen::TCustomFragen& AFragen)
    : TSimpleKDSListe(AOwner), FFragen(AFragen) {
  LadeListe();
}

void TFragenDieMichReferenzieren::LadeListe() {
  for (const auto& Q : FFragen.Items()) {
    if (Q.ReferenzInfoID() > 0) {
      const std::string key = std::to_string(Q.ReferenzInfoID());
      // Questions 7 and 9 with reference 3 end up as key "3" holding 7, CR LF, 9.
      if (std::string* ids = FFragenReferenzen.Find(key))
        *ids += "\r\n" + std::to_string(Q.ID());
      else
        FFragenReferenzen.AddOrSetValue(key, std::to_string(Q.ID()));
    }
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::FragenDieMichReferenzieren
