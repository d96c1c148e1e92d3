#include "support/SqlServerTexts.h"

#include "data/Connection.h"
#include "resources/appointments/TerminKennzahlen.h"
#include "resources/appointments/TerminTeilnehmerDokuArten.h"
#include "resources/keyfigures/KennzahlenSQL.h"

namespace Qvz::Testing {

std::vector<std::pair<std::string, std::string>> SqlServerTexts() {
  const Data::TDialect sqlServer(Data::TDialectKind::SqlServer);
  const Models::KennzahlenDaten::TKennzahlenSQL kennzahlen(false);
  std::vector<std::pair<std::string, std::string>> texts = {
      {"TerminKennzahlen", Models::TerminKennzahlen::KennzahlenStatement(sqlServer)},
      {"KennzahlenDaten.Belegung", kennzahlen.Belegung()},
      {"KennzahlenDaten.Entlassungen", kennzahlen.Entlassungen()},
      {"TerminTeilnehmerDokuArten.Leeren", Models::TerminTeilnehmerDokuArten::LeerenSQL(sqlServer)},
      {"Dialekt.LastIdentity", sqlServer.LastIdentitySQL()},
      {"Dialekt.RowCount", sqlServer.RowCountSQL()},
      {"Dialekt.InsertWithIdentity",
       sqlServer.InsertWithIdentitySQL("INSERT INTO Probe (Name) VALUES (:Name)")},
      {"Dialekt.UpdateWithRowCount",
       sqlServer.UpdateWithRowCountSQL("UPDATE Probe SET Name = :Name WHERE ID = :ID")},
      {"Dialekt.Top", sqlServer.Top(1, "ID FROM Probe ORDER BY ID")},
  };
  for (int typ : {2, 4, 5})
    texts.emplace_back("KennzahlenDaten.Ergebnis" + std::to_string(typ), kennzahlen.Ergebnis(typ));
  return texts;
}

}  // namespace Qvz::Testing
