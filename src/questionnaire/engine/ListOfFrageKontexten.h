#pragma once
// The engine's contexts by key, the decimal question ID "." the decimal variant, read like a
// map from key text to context. Inside, the key is held as its two numbers in one flat hash
// table: an engine holds a context per question and variant, and looks them up by number
// all the time. The dictionary refers to its contexts; it owns none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Qvz::Statics::KatalogRecords {
class TFrageKontext;
}

namespace Qvz::Moduls::Fragen {

using Statics::KatalogRecords::TFrageKontext;

class TListOfFrageKontexten {
  struct TSlot {
    std::uint64_t Key = 0;
    TFrageKontext* Kontext = nullptr;  // null: free
  };

 public:
  using value_type = std::pair<std::string, TFrageKontext*>;

  class const_iterator {
   public:
    const_iterator(const TSlot* AAt, const TSlot* AEnde) : FAt(AAt), FEnde(AEnde) {
      Ueberspringe();
    }
    const value_type& operator*() const { return Paar(); }
    const value_type* operator->() const { return &Paar(); }
    const_iterator& operator++() {
      ++FAt;
      Ueberspringe();
      return *this;
    }
    bool operator==(const const_iterator& AOther) const { return FAt == AOther.FAt; }

   private:
    void Ueberspringe() {
      while (FAt != FEnde && !FAt->Kontext) ++FAt;
    }
    const value_type& Paar() const;
    const TSlot* FAt;
    const TSlot* FEnde;
    mutable value_type FPaar;
  };

  // The context of question and variant; null when there is none.
  TFrageKontext* Find(int AFrageID, int AVariante) const;
  // Adds the context under question and variant; false when that key is taken.
  bool Add(int AFrageID, int AVariante, TFrageKontext* AKontext);
  // Removes the key when it refers to this context.
  bool Remove(int AFrageID, int AVariante, const TFrageKontext* AKontext);
  void clear();
  // The lowest variant above AVariante under which the question has a context, 0 when there is
  // none: a walk over the question's variants passes the gaps that deleted blocks leave.
  int NaechsteVariante(int AFrageID, int AVariante) const;

  // The map view by key text; a text that is no key finds nothing.
  const_iterator find(const std::string& AKey) const;
  std::size_t count(const std::string& AKey) const { return find(AKey) != end() ? 1 : 0; }
  // Throws EListError "Eintrag nicht gefunden" for a key it does not hold.
  TFrageKontext* at(const std::string& AKey) const;
  const_iterator begin() const { return {FSlots.data(), FSlots.data() + FSlots.size()}; }
  const_iterator end() const {
    return {FSlots.data() + FSlots.size(), FSlots.data() + FSlots.size()};
  }
  std::size_t size() const { return FAnzahl; }
  bool empty() const { return FAnzahl == 0; }

 private:
  static std::uint64_t Pack(int AFrageID, int AVariante) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(AFrageID)) << 32) |
           static_cast<std::uint32_t>(AVariante);
  }
  std::size_t Slot(std::uint64_t AKey) const;
  std::size_t Suche(std::uint64_t AKey) const;  // position of the key or FSlots.size()
  void Wachse();

  std::vector<TSlot> FSlots;
  std::size_t FAnzahl = 0;
  // The variants from 2 up of the questions that have any, sorted when they are asked for:
  // most questions have variant 1 alone and no entry here.
  struct TWeitereVarianten {
    std::vector<int> Varianten;
    bool Sortiert = true;
  };
  mutable std::unordered_map<int, TWeitereVarianten> FWeitereVarianten;
};

}  // namespace Qvz::Moduls::Fragen
