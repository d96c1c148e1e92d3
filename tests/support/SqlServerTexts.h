#pragma once
// Every statement text that only SQL Server runs, by name: the tests pin them and
// scripts/test parses them with a T-SQL grammar.
#include <string>
#include <utility>
#include <vector>

namespace Qvz::Testing {

std::vector<std::pair<std::string, std::string>> SqlServerTexts();

}  // namespace Qvz::Testing
