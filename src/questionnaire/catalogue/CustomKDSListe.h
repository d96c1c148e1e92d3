#pragma once
// Bases of the catalogue lists: TCustomKDSListe for a list read from one table,
// TSimpleKDSListe for the indexes and maps computed from other lists. Both report progress
// to their owner every 50 rows. Beside them the keyed containers the lists are made of.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "data/Connection.h"
#include "data/Query.h"

namespace Qvz::Models {
namespace KDSStammDaten {
class TKDSStammdaten;
}
// The owner of every list: the master-data container.
using KDSStammDaten::TKDSStammdaten;
}  // namespace Qvz::Models

namespace Qvz::Models::CustomKDSListe {

class TKDSListenBasis;
// A progress target; the sender is the list that reports.
using TNotifyEvent = std::function<void(const TKDSListenBasis* ASender)>;

// A key that a keyed list does not hold. The message is the list error's own; the key is
// kept for the log.
class EEintragNichtGefunden : public EListError {
 public:
  explicit EEintragNichtGefunden(std::string AKey)
      : EListError("Eintrag nicht gefunden"), FKey(std::move(AKey)) {}
  const std::string& Key() const { return FKey; }

 private:
  std::string FKey;
};

template <class K>
std::string KeyText(const K& AKey) {
  if constexpr (std::is_convertible_v<K, std::string>)
    return AKey;
  else
    return std::to_string(AKey);
}

// Key -> position in an entry vector, for int keys. Catalogue IDs are identity values, mostly
// dense from 1: while they are, the key itself indexes an array, so neighbouring IDs share
// cache lines and a lookup is one load. The first key that would leave the array mostly
// empty (negative, or far beyond the keys held) turns it into a hash table with open
// addressing and linear probing.
class TIntIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t Lookup(int AKey) const {
    if (FDirekt) {
      // A negative key turns into a huge index, past the end.
      const auto k = static_cast<std::size_t>(static_cast<std::uint32_t>(AKey));
      return k < FFeld.size() && FFeld[k] != 0 ? FFeld[k] - 1 : npos;
    }
    if (FSlots.empty()) return npos;
    for (std::size_t i = Slot(AKey);; i = (i + 1) & FMask) {
      const TSlot& s = FSlots[i];
      if (s.Position == 0) return npos;
      if (s.Key == AKey) return s.Position - 1;
    }
  }
  // The position of the key; a new key gets APosition. The flag tells whether it was added.
  std::pair<std::size_t, bool> TryEmplace(int AKey, std::size_t APosition) {
    if (FDirekt) {
      if (AKey >= 0 && static_cast<std::size_t>(AKey) < (FCount + 1) * 4 + kDichteReserve) {
        const auto k = static_cast<std::size_t>(AKey);
        if (k >= FFeld.size()) FFeld.resize(std::max(k + 1, FFeld.size() * 2));
        if (FFeld[k] != 0) return {FFeld[k] - 1, false};
        FFeld[k] = static_cast<std::uint32_t>(APosition + 1);
        ++FCount;
        return {APosition, true};
      }
      Streuen();
    }
    if ((FCount + 1) * 2 > FSlots.size()) Grow(FCount + 1);
    for (std::size_t i = Slot(AKey);; i = (i + 1) & FMask) {
      TSlot& s = FSlots[i];
      if (s.Position == 0) {
        s.Key = AKey;
        s.Position = static_cast<std::uint32_t>(APosition + 1);
        ++FCount;
        return {APosition, true};
      }
      if (s.Key == AKey) return {s.Position - 1, false};
    }
  }
  void Reserve(std::size_t ACount) {
    if (!FDirekt && ACount * 2 > FSlots.size()) Grow(ACount);
  }
  void Clear() {
    FFeld.clear();
    FDirekt = true;
    FSlots.clear();
    FCount = 0;
    FMask = 0;
  }

 private:
  // Keys up to four times the count, plus this, stay in the array: at most 16 bytes a key
  // and a fixed 256 KiB, what the hash table takes too.
  static constexpr std::size_t kDichteReserve = 65536;

  // Position 0 marks a free slot; used slots hold the position plus one.
  struct TSlot {
    int Key = 0;
    std::uint32_t Position = 0;
  };
  std::size_t Slot(int AKey) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(AKey)) *
                                     0x9E3779B97F4A7C15ull) >>
                                    32) &
           FMask;
  }
  void Grow(std::size_t ACount) {
    std::size_t size = 16;
    while (size < ACount * 2) size *= 2;
    std::vector<TSlot> old = std::move(FSlots);
    FSlots.assign(size, TSlot{});
    FMask = size - 1;
    for (const TSlot& s : old) {
      if (s.Position == 0) continue;
      Place(s);
    }
  }
  void Place(const TSlot& s) {
    std::size_t i = Slot(s.Key);
    while (FSlots[i].Position != 0) i = (i + 1) & FMask;
    FSlots[i] = s;
  }
  // From the array to the hash table.
  void Streuen() {
    FDirekt = false;
    Grow(FCount + 1);
    for (std::size_t k = 0; k < FFeld.size(); ++k)
      if (FFeld[k] != 0) Place(TSlot{static_cast<int>(k), FFeld[k]});
    std::vector<std::uint32_t>().swap(FFeld);
  }

  bool FDirekt = true;
  std::vector<std::uint32_t> FFeld;  // by key: position plus one, 0 for none
  std::vector<TSlot> FSlots;
  std::size_t FCount = 0;
  std::size_t FMask = 0;
};

// The same interface over a standard hash map, for keys other than int.
template <class K>
class TMapIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t Lookup(const K& AKey) const {
    auto it = FMap.find(AKey);
    return it == FMap.end() ? npos : it->second;
  }
  std::pair<std::size_t, bool> TryEmplace(const K& AKey, std::size_t APosition) {
    auto [it, added] = FMap.try_emplace(AKey, APosition);
    return {it->second, added};
  }
  void Reserve(std::size_t ACount) { FMap.reserve(ACount); }
  void Clear() { FMap.clear(); }

 private:
  std::unordered_map<K, std::size_t> FMap;
};

template <class K>
using TKeyIndex = std::conditional_t<std::is_same_v<K, int>, TIntIndex, TMapIndex<K>>;

// A hash map that hands out its entries in the order they were first added. Results of the
// indexes and maps depend on the order in which they walk the catalogue lists, so every list
// walks in the row order of its table.
template <class K, class V>
class TOrderedDictionary {
 public:
  using TEntry = std::pair<K, V>;

  std::size_t Count() const { return FEntries.size(); }
  bool ContainsKey(const K& AKey) const { return FIndex.Lookup(AKey) != FIndex.npos; }
  const V* Find(const K& AKey) const {
    const std::size_t at = FIndex.Lookup(AKey);
    return at == FIndex.npos ? nullptr : &FEntries[at].second;
  }
  V* Find(const K& AKey) {
    const std::size_t at = FIndex.Lookup(AKey);
    return at == FIndex.npos ? nullptr : &FEntries[at].second;
  }
  // Throws EListError "Eintrag nicht gefunden" for a key it does not hold.
  const V& Get(const K& AKey) const {
    if (const V* v = Find(AKey)) return *v;
    throw EEintragNichtGefunden(KeyText(AKey));
  }
  V& Get(const K& AKey) {
    if (V* v = Find(AKey)) return *v;
    throw EEintragNichtGefunden(KeyText(AKey));
  }
  // Adds a new key at the end, or replaces the value of a known key in its place.
  V& AddOrSetValue(const K& AKey, V AValue) {
    auto [at, added] = FIndex.TryEmplace(AKey, FEntries.size());
    if (!added) {
      FEntries[at].second = std::move(AValue);
      return FEntries[at].second;
    }
    FEntries.emplace_back(AKey, std::move(AValue));
    return FEntries.back().second;
  }
  // The value of a key, added default-constructed at the end when the key is new.
  V& GetOrAdd(const K& AKey) {
    auto [at, added] = FIndex.TryEmplace(AKey, FEntries.size());
    if (added) FEntries.emplace_back(AKey, V{});
    return FEntries[at].second;
  }
  void Clear() {
    FEntries.clear();
    FIndex.Clear();
  }
  void Reserve(std::size_t ACount) {
    FEntries.reserve(ACount);
    FIndex.Reserve(ACount);
  }

  auto begin() const { return FEntries.begin(); }
  auto end() const { return FEntries.end(); }

 private:
  std::vector<TEntry> FEntries;
  TKeyIndex<K> FIndex;
};

// The items of a catalogue list by integer ID, owned, in the order of the table's rows.
template <class T>
class TItemDictionary {
  using TEntries = std::vector<std::pair<int, std::unique_ptr<T>>>;

 public:
  template <class E, class It>
  class TIterator {
   public:
    explicit TIterator(It AIt) : FIt(AIt) {}
    E& operator*() const { return *FIt->second; }
    E* operator->() const { return FIt->second.get(); }
    TIterator& operator++() {
      ++FIt;
      return *this;
    }
    bool operator==(const TIterator& AOther) const { return FIt == AOther.FIt; }

   private:
    It FIt;
  };

  std::size_t Count() const { return FEntries.size(); }
  bool ContainsKey(int AID) const { return FIndex.Lookup(AID) != FIndex.npos; }
  const T* Find(int AID) const {
    const std::size_t at = FIndex.Lookup(AID);
    return at == FIndex.npos ? nullptr : FEntries[at].second.get();
  }
  T* Find(int AID) {
    const std::size_t at = FIndex.Lookup(AID);
    return at == FIndex.npos ? nullptr : FEntries[at].second.get();
  }
  // Throws EListError "Eintrag nicht gefunden" for an ID it does not hold.
  const T& Get(int AID) const {
    if (const T* v = Find(AID)) return *v;
    throw EEintragNichtGefunden(std::to_string(AID));
  }
  T& Get(int AID) {
    if (T* v = Find(AID)) return *v;
    throw EEintragNichtGefunden(std::to_string(AID));
  }
  // Adds a new ID at the end, or replaces (and frees) the item of a known ID in its place.
  T& AddOrSetValue(int AID, std::unique_ptr<T> AItem) {
    auto [at, added] = FIndex.TryEmplace(AID, FEntries.size());
    if (!added) {
      FEntries[at].second = std::move(AItem);
      return *FEntries[at].second;
    }
    FEntries.emplace_back(AID, std::move(AItem));
    return *FEntries.back().second;
  }
  void Reserve(std::size_t ACount) {
    FEntries.reserve(ACount);
    FIndex.Reserve(ACount);
  }

  auto begin() const {
    return TIterator<const T, typename TEntries::const_iterator>(FEntries.begin());
  }
  auto end() const { return TIterator<const T, typename TEntries::const_iterator>(FEntries.end()); }
  auto begin() { return TIterator<T, typename TEntries::iterator>(FEntries.begin()); }
  auto end() { return TIterator<T, typename TEntries::iterator>(FEntries.end()); }

 private:
  TEntries FEntries;
  TIntIndex FIndex;
};

// An index: key -> references to items of a catalogue list, which it does not own. A key
// without items has no entry.
template <class K, class T>
using TIndexDictionary = TOrderedDictionary<K, std::vector<const T*>>;

// What both bases share: the owner and the progress count.
class TKDSListenBasis {
 public:
  explicit TKDSListenBasis(TKDSStammdaten* AOwner);
  virtual ~TKDSListenBasis() = default;
  TKDSStammdaten* Owner() const { return fOwner; }

 protected:
  // Counts one row or item; every 50th is reported to the owner.
  void DoSendCountInfo();

  TNotifyEvent fOnProgress;
  int fCounter = 0;
  TKDSStammdaten* fOwner;
};

class TCustomKDSListe : public TKDSListenBasis {
 public:
  using TADOQuery = Data::TQvzADOQuery;

  TCustomKDSListe(TKDSStammdaten* AOwner, std::shared_ptr<Data::TADOConnection> AConnection,
                  std::string ADatenPfad, TDateTime AGueltigAm);
  TCustomKDSListe(const TCustomKDSListe&) = delete;
  TCustomKDSListe& operator=(const TCustomKDSListe&) = delete;

 protected:
  // The list's query, open on its first row, read once front to back; the caller owns it.
  virtual std::unique_ptr<TADOQuery> GetMyDataset() = 0;
  // Stores the column names the list reads.
  virtual void DefineFeldNamen() = 0;
  // Reads every row of the query into the list.
  virtual void LadeListe() = 0;

  // Called by the constructor of each concrete list, once its containers exist: names the
  // columns, then loads. A list never loads again.
  void Initialisiere();
  std::unique_ptr<TADOQuery> CreateADOQuery() const;
  // Opens a unidirectional query on the statement; the query is freed when opening fails.
  std::unique_ptr<TADOQuery> OeffneQuery(const std::string& ASQL) const;

  std::shared_ptr<Data::TADOConnection> fConnection;
  std::string fDatenPfad;
  TDateTime fGueltigAm;
};

class TSimpleKDSListe : public TKDSListenBasis {
 public:
  explicit TSimpleKDSListe(TKDSStammdaten* AOwner) : TKDSListenBasis(AOwner) {}
  TSimpleKDSListe(const TSimpleKDSListe&) = delete;
  TSimpleKDSListe& operator=(const TSimpleKDSListe&) = delete;
};

// Column positions of an open query, found once by name without regard to case.
class TSpalten {
 public:
  explicit TSpalten(Data::TQvzADOQuery& AQuery) : FQuery(AQuery) {}
  // Throws EDatabaseError "Feld '<name>' nicht gefunden" for a column the query lacks.
  std::size_t Index(const std::string& AName) const;
  // -1 for a column the query lacks.
  int OptionalIndex(const std::string& AName) const;

 private:
  Data::TQvzADOQuery& FQuery;
};

// Row readers with the conversions of the catalogue lists; NULL reads as 0, "" or False.
struct TZeile {
  Data::TQvzADOQuery& Q;
  int Integer(std::size_t AIndex) const { return Q.Fields(AIndex).AsInteger(); }
  // 0 for a column that the table lacks (index -1).
  int OptionalInteger(int AIndex) const {
    return AIndex < 0 ? 0 : Q.Fields(static_cast<std::size_t>(AIndex)).AsInteger();
  }
  bool Boolean(std::size_t AIndex) const { return Q.Fields(AIndex).AsBoolean(); }
  double Float(std::size_t AIndex) const { return Q.Fields(AIndex).AsFloat(); }
  TDateTime DateTime(std::size_t AIndex) const { return Q.Fields(AIndex).AsDateTime(); }
  std::string Text(std::size_t AIndex) const { return Q.Fields(AIndex).AsString(); }
  // Text without leading and trailing characters up to U+0020.
  std::string Trimmed(std::size_t AIndex) const;
};

}  // namespace Qvz::Models::CustomKDSListe
