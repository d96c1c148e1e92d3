#pragma once
// Owns one query on a given connection; the base of the record classes.
#include <memory>
#include <string>

#include "data/Connection.h"
#include "data/Query.h"

namespace Qvz::Models::SQLCore {

class TSQLCore {
 public:
  // Throws "Es muss eine gültige Connection zugewiesen werden." without a connection.
  explicit TSQLCore(std::shared_ptr<Data::TADOConnection> AConnection);
  virtual ~TSQLCore();
  TSQLCore(const TSQLCore&) = delete;
  TSQLCore& operator=(const TSQLCore&) = delete;

  // Throws "Keine Connection vorhanden." when the connection is gone.
  virtual void CheckConnection() const;
  // Runs before the SQL text is replaced.
  virtual void DoBeforeQuery() = 0;

  void SetConnection(std::shared_ptr<Data::TADOConnection> AConnection);
  // Closes the query and sets the statement; the caller binds its parameters afterwards.
  void SetQuery(const std::string& ASQL);

  Data::TQvzADOQuery& Query() const { return *FQuery; }
  const std::shared_ptr<Data::TADOConnection>& Connection() const { return FConnection; }

 protected:
  std::shared_ptr<Data::TADOConnection> FConnection;
  std::unique_ptr<Data::TQvzADOQuery> FQuery;
};

}  // namespace Qvz::Models::SQLCore

namespace Qvz::Models {
using SQLCore::TSQLCore;
}
