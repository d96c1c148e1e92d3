/*
 * Ties one query to one connection for derived classes; SetQuery checks the connection, runs the
 * derived class's hook and only then closes the query and replaces its text, so the hook still
 * finds the old statement.
 */
#include "data/SQLCore.h"

#include "base/Exceptions.h"

namespace Qvz::Models::SQLCore {

TSQLCore::TSQLCore(std::shared_ptr<Data::TADOConnection> AConnection) {
  if (!AConnection) throw Exception("Es muss eine gültige Connection zugewiesen werden.");
  // The query must exist before SetConnection, which passes the connection on to it.
  FQuery = std::make_unique<Data::TQvzADOQuery>(nullptr);
  SetConnection(std::move(AConnection));
}

TSQLCore::~TSQLCore() = default;

void TSQLCore::CheckConnection() const {
  if (!FConnection) throw Exception("Keine Connection vorhanden.");
}

void TSQLCore::SetConnection(std::shared_ptr<Data::TADOConnection> AConnection) {
  FConnection = std::move(AConnection);
  FQuery->SetConnection(FConnection);
}

void TSQLCore::SetQuery(const std::string& ASQL) {
  CheckConnection();
  DoBeforeQuery();
  FQuery->Close();
  FQuery->Clear();
  FQuery->Add(ASQL);
}

}  // namespace Qvz::Models::SQLCore
