#pragma once
// The small in-memory tables behind the answer options built from dependencies: the
// individual answers of a question's master questions, ordered by master and value, and the
// option records handed to the caller.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Qvz::Moduls::Fragen {

struct TIndividuelleAntwort {
  int VorgabeFrageID = 0;
  std::optional<int> ID;  // never filled
  std::string Wert;
  std::string IndividuellerWert;
  std::string IndividuelleBezeichnung;
};

// Ordered by "VorgabeFrageID;Wert"; equal keys keep the order they were added in, so a locate
// finds the first of them.
class TIndividuelleAntworten {
 public:
  void Append(TIndividuelleAntwort AAntwort) {
    const std::pair<int, std::string> key{AAntwort.VorgabeFrageID, AAntwort.Wert};
    FSortierung.emplace(key, std::move(AAntwort));
  }
  bool Locate(int AVorgabeFrageID) const {
    const auto it = FSortierung.lower_bound({AVorgabeFrageID, std::string()});
    return it != FSortierung.end() && it->first.first == AVorgabeFrageID;
  }
  // Exact, case-sensitive match on both fields.
  const TIndividuelleAntwort* Locate(int AVorgabeFrageID, const std::string& AWert) const {
    const auto it = FSortierung.find({AVorgabeFrageID, AWert});
    return it == FSortierung.end() ? nullptr : &it->second;
  }
  std::size_t RecordCount() const { return FSortierung.size(); }
  auto begin() const { return FSortierung.begin(); }
  auto end() const { return FSortierung.end(); }

 private:
  std::multimap<std::pair<int, std::string>, TIndividuelleAntwort> FSortierung;
};

// One answer option: ID is the position of the master row it came from, empty for the
// question's own optional values.
struct TAntwortOption {
  std::optional<int> ID;
  std::string Wert;
  std::string Bezeichnung;
  bool operator==(const TAntwortOption&) const = default;
};
using TAntwortOptionen = std::vector<TAntwortOption>;

}  // namespace Qvz::Moduls::Fragen
