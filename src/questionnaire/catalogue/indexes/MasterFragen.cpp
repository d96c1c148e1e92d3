/*
 * Indexes the master question of each topic at construction, with key and value both stored as
 * text.
 */
#include "questionnaire/catalogue/indexes/MasterFragen.h"

namespace Qvz::Models::MasterFragen {

TMasterFragen::TMasterFragen(TKDSStammdaten* AOwner, const CustomFragen::TCustomFragen& AFragen)
    : TSimpleKDSListe(AOwner), FFragen(AFragen) {
  LadeListe();
}

void TMasterFragen::LadeListe() {
  for (const auto& Q : FFragen.Items()) {
    // With masters 4 and 8 in topic 2, entry "2" ends up as "8".
    if (Q.IstMasterFrage())
      FFragenListe.AddOrSetValue(std::to_string(Q.ThemaID()), std::to_string(Q.ID()));
    DoSendCountInfo();
  }
}

}  // namespace Qvz::Models::MasterFragen
