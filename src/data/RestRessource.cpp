/*
 * Gives a REST resource its query in one of two ways: the constructor takes a connection handed
 * in, while a resource created without one leases the server's connection in
 * ErstelleADOKomponenten. One of the two must come before ErstelleQuery, which opens further
 * queries on the first query's connection and throws without it. The error text and the lock flag
 * start out cleared and end up in the response through SetResponseObject.
 */
#include "data/RestRessource.h"

#include "base/ConnectionFile.h"
#include "base/Exceptions.h"
#include "base/ProtokollWriter.h"
#include "base/Settings.h"

namespace Qvz::Models::RestRessource {

TRestRessource::TRestRessource(std::shared_ptr<Data::TADOConnection> AConnection) {
  FQuery = std::make_unique<Data::TQvzADOQuery>(std::move(AConnection));
  FQuery->CommandTimeout = Data::DefaultCommandTimeout;
  InitialisiereFelder();
}

bool TRestRessource::ValidiereRequestObjectInhalt(const TJson&) { return true; }

void TRestRessource::ErstelleADOKomponenten() {
  auto server = Data::ServerConnection();
  if (!server) throw EDatabaseError("Es besteht keine Verbindung zur Datenbank.");
  FQuery = std::make_unique<Data::TQvzADOQuery>(server->Lease());
  FQuery->CommandTimeout = Data::DefaultCommandTimeout;
  LadeDatabaseWerte();
}

void TRestRessource::LadeDatabaseWerte() {
  const TConnectionFileValues v = ReadConnectionFile();
  // A missing file is only logged: the four login fields keep their values and
  // ErstelleADOKomponenten still completes with its query.
  if (!v.Found) {
    Protokoll(
        "VYQ.CON nicht gefunden. Es kann keine Verbindung zur ZARNIP Datenbank hergestellt "
        "werden.");
    return;
  }
  FDataBaseServer = v.Server;
  FDataBase = v.Database;
  FDataBaseUser = v.UserName;
  FDataBasePassword = v.Password;
}

void TRestRessource::InitialisiereFelder() {
  FFehlermeldungServer.clear();
  FGesperrtDurchServer = false;
}

void TRestRessource::SetResponseObject(TJson& AObject) const {
  AObject["FehlermeldungServer"] = FFehlermeldungServer;
  AObject["GesperrtDurchServer"] = FGesperrtDurchServer ? "-1" : "0";
}

std::string TRestRessource::ScriptPath() { return ServerDirectory(); }

std::unique_ptr<Data::TQvzADOQuery> TRestRessource::ErstelleQuery() const {
  if (!FQuery) throw EDatabaseError("Keine Connection vorhanden.");
  return std::make_unique<Data::TQvzADOQuery>(FQuery->Connection());
}

}  // namespace Qvz::Models::RestRessource
