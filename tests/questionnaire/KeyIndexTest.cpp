// The integer key index behind every catalogue list, checked against a standard map on key
// sequences of the shapes real and unlucky tables have: dense runs that stay in the array,
// and keys that turn it into the hash table, also halfway through.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "questionnaire/catalogue/CustomKDSListe.h"

namespace Qvz::Models::CustomKDSListe {
namespace {

// Runs the same keys through TIntIndex and an unordered_map and compares the two after every
// insertion and once more at the end. Keys turns a shape name into its sequence; a name that
// matches no branch gives an empty sequence, and the comparison would then check nothing, so the
// names in the test must match these strings exactly. A new key is given the next free position,
// starting at 0.
std::vector<int> Keys(const std::string& AShape) {
  std::vector<int> keys;
  // The fixed seed repeats the same keys on each run. The remainder keeps its sign, so they lie
  // between -29999 and 29999.
  std::mt19937 rng(17);
  if (AShape == "dense")
    for (int i = 1; i <= 50000; ++i) keys.push_back(i);
  else if (AShape == "descending with negatives")
    for (int i = 20000; i >= -20000; --i) keys.push_back(i);
  else if (AShape == "strided 4096")
    for (int i = 0; i < 20000; ++i) keys.push_back(i * 4096);
  else if (AShape == "strided 2^20")
    for (int i = -1000; i < 1000; ++i) keys.push_back(i * (1 << 20));
  else if (AShape == "random with repeats")
    for (int i = 0; i < 50000; ++i)
      keys.push_back(std::uniform_int_distribution<int>(INT32_MIN, INT32_MAX)(rng) % 30000);
  else if (AShape == "dense, then one far away, then dense again") {
    for (int i = 1; i <= 10000; ++i) keys.push_back(i);
    // Forces the switch with 10000 entries already in place; the later repeats 1, 8, 15 and so on
    // must still find their old positions.
    keys.push_back(1000000000);
    for (int i = 10001; i <= 20000; ++i) keys.push_back(i);
    for (int i = 1; i <= 20000; i += 7) keys.push_back(i);
  } else if (AShape == "dense from a high base")
    for (int i = 0; i < 30000; ++i) keys.push_back(5000000 + i);
  else if (AShape == "extremes")
    keys = {0, -1, 1, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, 0, -1};
  return keys;
}

TEST(IntIndex, AgreesWithAStandardMap) {
  for (const std::string shape :
       {"dense", "descending with negatives", "strided 4096", "strided 2^20", "random with repeats",
        "dense, then one far away, then dense again", "dense from a high base", "extremes"}) {
    TIntIndex index;
    std::unordered_map<int, std::size_t> reference;
    for (const int key : Keys(shape)) {
      // Must run before the reference grows, so that both are offered the same position. A
      // repeated key returns the stored position, not the one offered.
      const auto [at, added] = index.TryEmplace(key, reference.size());
      const auto [it, refAdded] = reference.try_emplace(key, reference.size());
      ASSERT_EQ(added, refAdded) << shape << " key " << key;
      ASSERT_EQ(at, it->second) << shape << " key " << key;
    }
    for (const auto& [key, at] : reference) ASSERT_EQ(index.Lookup(key), at) << shape;
    for (const int absent : {12345678, -7654321, 999999}) {
      if (!reference.count(absent)) {
        EXPECT_EQ(index.Lookup(absent), TIntIndex::npos) << shape;
      }
    }
  }
}

// Reserving adds no key, and clearing forgets them, so 5 can then take position 3.
TEST(IntIndex, EmptyReservedAndCleared) {
  TIntIndex index;
  EXPECT_EQ(index.Lookup(0), TIntIndex::npos);
  index.Reserve(1000);
  EXPECT_EQ(index.Lookup(5), TIntIndex::npos);
  EXPECT_TRUE(index.TryEmplace(5, 0).second);
  EXPECT_FALSE(index.TryEmplace(5, 1).second);
  EXPECT_EQ(index.Lookup(5), 0u);
  index.Clear();
  EXPECT_EQ(index.Lookup(5), TIntIndex::npos);
  EXPECT_TRUE(index.TryEmplace(5, 3).second);
  EXPECT_EQ(index.Lookup(5), 3u);
}

}  // namespace
}  // namespace Qvz::Models::CustomKDSListe
