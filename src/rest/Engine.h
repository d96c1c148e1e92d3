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
  // the engine's base path or for an unknown application. Reads the form body only for a
  // method that binds it.
  bool HandleRequest(THttpRequest& request, THttpResponse& response) const;
  // The method that a request reaches, or null; answers nothing.
  const TMethodInfo* FindMethod(const THttpRequest& request) const;

 private:
  struct TTarget;
  struct TChosen;
  // Application and decoded segments; false when the path does not decode. Throws
  // EHttpError for a URL outside the engine or an unknown application.
  bool ResolveTarget(const THttpRequest& request, TTarget& target) const;
  // Resource and method for the verb and path, or the 404 reply.
  bool ChooseMethod(const TTarget& target, const std::string& verb, TChosen& chosen,
                    THttpResponse& response) const;
  // Loads the token and checks the roles, or writes the 403 reply.
  bool Admit(const TChosen& chosen, TMARSToken& token, THttpResponse& response) const;
  void BindAndCall(const TChosen& chosen, const TTarget& target, THttpRequest& request,
                   TMARSToken& token, const TRequestContext& context,
                   THttpResponse& response) const;
  void WriteResult(const TChosen& chosen, const THttpRequest& request, TMethodResult result,
                   THttpResponse& response) const;

  std::string FName;
  std::string FBasePath;
  TEngineParameters FParameters;
  std::map<std::string, std::unique_ptr<TMARSApplication>> FApplications;
};

// File-mask match ("*", "?", "[set]"); both sides already lower-cased.
bool MatchesMask(std::string_view text, std::string_view mask);

}  // namespace Qvz::Rest
