#pragma once
// The REST engine "DefaultEngine" with its one application "DefaultApp", and the
// registration of every resource class.
#include <memory>
#include <string>
#include <vector>

#include "rest/Engine.h"

namespace Qvz::Server::Ignition {

// The name patterns of the application's resource classes, in their order.
const std::vector<std::string>& ResourcePatterns();

// Registers every resource class with the registry (once per process).
void RegisterResources();

class TServerEngine {
 public:
  // Creates the engine and adds the application; on failure nothing is left and the error
  // goes on.
  static void CreateEngine(Rest::TEngineParameters parameters);
  static void DestroyEngine();
  static const Rest::TMARSEngine* Engine() { return FEngine.get(); }

 private:
  static std::unique_ptr<Rest::TMARSEngine> FEngine;
};

}  // namespace Qvz::Server::Ignition
