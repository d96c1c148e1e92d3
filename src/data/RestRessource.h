#pragma once
// Base of every REST resource of the server and of the classes that only build JSON: the
// resource's query on the server connection, the database login values of the connection
// file, and the response envelope of write methods.
#include <memory>
#include <string>

#include "data/Connection.h"
#include "data/Query.h"
#include "rest/Json.h"
#include "rest/Resource.h"

namespace Qvz::Models::RestRessource {

using Json::TJson;

class TRestRessource : public Rest::TResource {
 public:
  // Resources are created by the dispatcher without a connection.
  TRestRessource() = default;
  // JSON builders are created on a given connection.
  explicit TRestRessource(std::shared_ptr<Data::TADOConnection> AConnection);
  ~TRestRessource() override = default;

  virtual bool ValidiereRequestObjectInhalt(const TJson& RequestObject);

  // The first call of every method that touches the database.
  void ErstelleADOKomponenten();
  void LadeDatabaseWerte();
  void InitialisiereFelder();
  // Adds "FehlermeldungServer" and "GesperrtDurchServer" to the object.
  void SetResponseObject(TJson& AObject) const;
  static std::string ScriptPath();

  Data::TQvzADOQuery* Query() const { return FQuery.get(); }

 protected:
  // A further query on the resource's connection.
  std::unique_ptr<Data::TQvzADOQuery> ErstelleQuery() const;

  std::unique_ptr<Data::TQvzADOQuery> FQuery;
  std::string FDataBaseServer;
  std::string FDataBase;
  std::string FDataBaseUser;
  std::string FDataBasePassword;
  std::string FFehlermeldungServer;
  bool FGesperrtDurchServer = false;
};

}  // namespace Qvz::Models::RestRessource

namespace Qvz::Models {
using Json::TJson;
using RestRessource::TRestRessource;
}  // namespace Qvz::Models
