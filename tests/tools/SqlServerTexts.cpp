// Writes every statement text that only SQL Server runs as a JSON object of name and text,
// for the T-SQL grammar check of scripts/test.
#include "support/SqlServerTexts.h"

#include <iostream>
#include <nlohmann/json.hpp>

int main() {
  nlohmann::ordered_json texts = nlohmann::ordered_json::object();
  for (const auto& [name, sql] : Qvz::Testing::SqlServerTexts()) texts[name] = sql;
  std::cout << texts.dump(2) << "\n";
  return 0;
}
