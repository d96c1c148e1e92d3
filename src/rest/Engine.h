#pragma once
// The REST engine: applications of resource classes under a base path, the choice of the
// method for a request, roles and token checks, parameter binding, result writers and
// the error replies.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rest/Http.h"
#include "rest/Resource.h"
#include "rest/Token.h"

namespace Qvz::Rest {

class TMARSApplication {
 public:
  TMARSApplication(std::string name, std::string basePath)
      : FName(std::move(name)), FBasePath(std::move(basePath)) {}
  const std::string& Name() const { return FName; }
  const std::string& BasePath() const { return FBasePath; }
  // Adds the class under its resource key unless the key is taken; false when skipped.
  bool AddResource(const TResourceInfo* info);
  const TResourceInfo* FindResource(const std::string& lowerKey) const;
  const std::vector<const TResourceInfo*>& Resources() const { return FOrder; }

 private:
  std::string FName;
  std::string FBasePath;
  std::map<std::string, const TResourceInfo*> FResources;
  std::vector<const TResourceInfo*> FOrder;
};

struct TEngineParameters {
  TTokenSettings Token;
};

class TMARSEngine {
 public:
  explicit TMARSEngine(std::string name, std::string basePath = "/rest",
                       TEngineParameters parameters = {});
  const std::string& Name() const { return FName; }
  const std::string& BasePath() const { return FBasePath; }
  TEngineParameters& Parameters() { return FParameters; }

  // Takes the registered classes whose qualified names match the patterns, in order.
  // Throws Qvz::Exception when an application is already registered under that path.
  TMARSApplication& AddApplication(
      const std::string& name, const std::string& basePath,
      const std::vector<std::string>& patterns,
      const TMARSResourceRegistry& registry = TMARSResourceRegistry::Instance());

  // True when the request was dispatched and answered. Throws EHttpError for a URL outside
  // the engine's base path or for an unknown application.
  bool HandleRequest(const THttpRequest& request, THttpResponse& response) const;

 private:
  std::string FName;
  std::string FBasePath;
  TEngineParameters FParameters;
  std::map<std::string, std::unique_ptr<TMARSApplication>> FApplications;
};

// File-mask match ("*", "?", "[set]"); both sides already lower-cased.
bool MatchesMask(std::string_view text, std::string_view mask);

}  // namespace Qvz::Rest
