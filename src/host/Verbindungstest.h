#pragma once
#include <memory>
#include <string>

#include "base/ProtokollWriter.h"
#include "data/RestRessource.h"

namespace Qvz::Models::Verbindungstest {

// Tells the app that web server, server and engine answer; touches no database.
class TVerbindungstest : public TRestRessource {
 public:
  std::string Get();
  static void Register();

 private:
  std::unique_ptr<TProtokollWriter> FProtokollWriter;
};

}  // namespace Qvz::Models::Verbindungstest
