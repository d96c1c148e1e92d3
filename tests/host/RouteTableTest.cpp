// docs/routes.md lists every route of the application. Its table and the routes the server
// dispatches must agree both ways (verb, path, roles, media type), so that the page cannot
// drift from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/ServerIgnition.h"
#include "rest/Engine.h"

namespace Qvz::Testing {
namespace {

struct TRouteRow {
  std::string Verb, Path, Roles, MediaType;
  auto operator<=>(const TRouteRow&) const = default;
};

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// Who may call a method, as the dispatcher decides it from the class's and the method's
// declarations: without a role no token is needed. Each role once, in declared order.
std::string RolesText(const Rest::TResourceInfo& info, const Rest::TMethodInfo& method) {
  std::vector<std::string> roles;
  for (const auto* declared : {&info.Auth.Roles, &method.Auth.Roles})
    for (const auto& role : *declared)
      if (std::find(roles.begin(), roles.end(), role) == roles.end()) roles.push_back(role);
  if (info.Auth.DenyAll || method.Auth.DenyAll) return "nobody";
  if (roles.empty()) return "no token";
  if (info.Auth.PermitAll || method.Auth.PermitAll) return "any token";
  return Joined(roles);
}

// The declared media types (the method's, else its class's), as the reply's writer reads
// them; a text reply of a method that declares none is plain text.
std::string MediaTypeText(const Rest::TResourceInfo& info, const Rest::TMethodInfo& method) {
  const bool own = !method.Produces.empty() && !method.Produces.front().empty();
  const auto& declared = own ? method.Produces : info.Produces;
  return declared.empty() ? "text/plain" : Joined(declared);
}

// The routes of the application as the server builds it at its start.
std::vector<TRouteRow> RegisteredRoutes() {
  Rest::TMARSEngine engine("DefaultEngine", "/rest");
  const auto& app =
      engine.AddApplication("DefaultApp", "/default", Server::Ignition::ResourcePatterns());
  std::vector<TRouteRow> rows;
  for (const Rest::TResourceInfo* info : app.Resources())
    for (const auto& method : info->Methods)
      for (const auto& verb : method.Verbs)
        rows.push_back(
            {verb, engine.BasePath() + app.BasePath() + "/" + info->Route + method.PathTemplate,
             RolesText(*info, method), MediaTypeText(*info, method)});
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string Trimmed(std::string cell) {
  std::erase(cell, '`');
  const auto first = cell.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) cells.push_back(Trimmed(cell));
  return cells;
}

// The rows of the page's route tables: every table whose head is "verb | path | roles |
// media type" (a column may follow).
std::vector<TRouteRow> DocumentedRoutes(const std::string& page) {
  std::vector<TRouteRow> rows;
  std::stringstream in(page);
  std::string line;
  bool inTable = false, routeTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("|", 0) != 0) {
      inTable = false;
      continue;
    }
    const auto cells = Cells(line);
    if (!inTable) {
      inTable = true;
      routeTable = cells.size() >= 4 && cells[0] == "verb" && cells[1] == "path" &&
                   cells[2] == "roles" && cells[3] == "media type";
      continue;
    }
    if (!routeTable || cells.empty() || cells[0].find_first_not_of("-: ") == std::string::npos)
      continue;
    // A row of too few cells is kept whole, so that it shows up as a difference.
    cells.size() >= 4 ? rows.push_back({cells[0], cells[1], cells[2], cells[3]})
                      : rows.push_back({line, "", "", ""});
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string RowText(const TRouteRow& r) {
  return r.Verb + " " + r.Path + " | " + r.Roles + " | " + r.MediaType;
}

// The rows that only one side has, each marked with the side.
std::vector<std::string> Differences(const std::vector<TRouteRow>& documented,
                                     const std::vector<TRouteRow>& registered) {
  std::vector<TRouteRow> onlyDocumented, onlyRegistered;
  std::set_difference(documented.begin(), documented.end(), registered.begin(), registered.end(),
                      std::back_inserter(onlyDocumented));
  std::set_difference(registered.begin(), registered.end(), documented.begin(), documented.end(),
                      std::back_inserter(onlyRegistered));
  std::vector<std::string> out;
  for (const auto& r : onlyDocumented) out.push_back("only on the page: " + RowText(r));
  for (const auto& r : onlyRegistered) out.push_back("only in the code: " + RowText(r));
  return out;
}

std::string RoutesPage() {
  std::ifstream in(std::string(ZARNIP_SOURCE_DIR) + "/docs/routes.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Other tests of this binary register resources of their own under the application's
// names; the program's routes are read before any test runs.
class TProgramRoutes : public ::testing::Environment {
 public:
  void SetUp() override {
    Server::Ignition::RegisterResources();
    Rows = RegisteredRoutes();
  }
  static inline std::vector<TRouteRow> Rows;
};
[[maybe_unused]] const auto* const gProgramRoutes =
    ::testing::AddGlobalTestEnvironment(new TProgramRoutes);

TEST(RouteTable, ThePageListsEveryRouteAndNoOther) {
  const auto documented = DocumentedRoutes(RoutesPage());
  ASSERT_FALSE(documented.empty()) << "no route table in docs/routes.md";
  ASSERT_FALSE(TProgramRoutes::Rows.empty());
  std::string report;
  for (const auto& d : Differences(documented, TProgramRoutes::Rows)) report += d + "\n";
  EXPECT_EQ(report, "");
}

// The page with one edit of the answer route's row must not pass.
TEST(RouteTable, AChangedRowIsReported) {
  const std::string page = RoutesPage();
  const std::string row = "| PUT | `/rest/default/Antwort` | admin | application/json |";
  const auto at = page.find(row);
  ASSERT_NE(at, std::string::npos);
  const auto lineEnd = page.find('\n', at) + 1;
  const std::string line = page.substr(at, lineEnd - at);
  struct TCase {
    std::string Edit, Replacement;
    std::vector<std::string> Expected;
  };
  const std::string code = "only in the code: PUT /rest/default/Antwort | admin | application/json";
  const std::vector<TCase> cases = {
      {"verb",
       "| POST | `/rest/default/Antwort` | admin | application/json |",
       {"only on the page: POST /rest/default/Antwort | admin | application/json", code}},
      {"path",
       "| PUT | `/rest/default/Antworten` | admin | application/json |",
       {"only on the page: PUT /rest/default/Antworten | admin | application/json", code}},
      {"roles",
       "| PUT | `/rest/default/Antwort` | admin, manager | application/json |",
       {"only on the page: PUT /rest/default/Antwort | admin, manager | application/json", code}},
      {"media type",
       "| PUT | `/rest/default/Antwort` | admin | text/plain |",
       {"only on the page: PUT /rest/default/Antwort | admin | text/plain", code}},
      {"row removed", "", {code}},
  };
  for (const auto& c : cases) {
    std::string edited = page;
    edited.replace(at, lineEnd - at, c.Replacement.empty() ? "" : c.Replacement + " x |\n");
    EXPECT_EQ(Differences(DocumentedRoutes(edited), TProgramRoutes::Rows), c.Expected) << c.Edit;
  }
  std::string doubled = page;
  doubled.insert(lineEnd, line);
  EXPECT_EQ(Differences(DocumentedRoutes(doubled), TProgramRoutes::Rows),
            std::vector<std::string>{
                "only on the page: PUT /rest/default/Antwort | admin | application/json"})
      << "row twice";
}

}  // namespace
}  // namespace Qvz::Testing
