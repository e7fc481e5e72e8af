// The array sort against std::sort, its order of ties, and the cyclic palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "layoutcore/charts/cyclic_palette.h"
#include "layoutcore/charts/sort_array.h"

namespace {

// A 7-byte element: an odd size shows a byte-wise exchange that drops or
// misplaces bytes.
struct Odd {
  // The key's high byte comes first; two bytes hold keys from 0 to 65535.
  unsigned char keyBytes[2];
  char tag[5];
  int Key() const { return keyBytes[0] << 8 | keyBytes[1]; }
  void SetKey(int key) {
    keyBytes[0] = static_cast<unsigned char>(key >> 8);
    keyBytes[1] = static_cast<unsigned char>(key);
  }
};
// The members are single bytes, so no padding is expected; padding would make the element size
// even and defeat the test.
static_assert(sizeof(Odd) == 7);

// Counts comparisons, for the test that expects none.
int calls = 0;
int CompareOddKeys(const void* a, const void* b) {
  ++calls;
  const int x = static_cast<const Odd*>(a)->Key();
  const int y = static_cast<const Odd*>(b)->Key();
  return x < y ? -1 : x > y ? 1 : 0;
}

// The exchange keeps a parallel array in step with the sorted one.
std::vector<int>* parallel = nullptr;
int exchanges = 0;
// SortArray leaves the whole swap to a given exchange, so the elements must be swapped here too.
// `parallel` must point to an array at least as long as the sorted one before the sort starts.
void ExchangeWithParallel(size_t i, size_t j, const TXSortContext& c) {
  ++exchanges;
  auto* keys = static_cast<Odd*>(c.base);
  std::swap(keys[i], keys[j]);
  std::swap((*parallel)[i], (*parallel)[j]);
}

// Tags 0 and 2 hold the key in two groups of 7 bits and tag 1 the input position modulo 128. Key
// 1000 gives 104 and 7, as 7 * 128 + 104 = 1000.
std::vector<Odd> MakeInput(size_t n, int shape, std::mt19937& rng) {
  std::vector<Odd> v(n);
  for (size_t k = 0; k < n; ++k) {
    const int key = shape == 0   ? static_cast<int>(rng() % 1000)  // random
                    : shape == 1 ? static_cast<int>(rng() % 3)     // many ties
                    : shape == 2 ? static_cast<int>(k)             // sorted
                                 : static_cast<int>(n - k);        // reversed
    v[k].SetKey(key);
    v[k].tag[0] = static_cast<char>(key & 0x7F);
    v[k].tag[1] = static_cast<char>(k & 0x7F);
    v[k].tag[2] = static_cast<char>((key >> 7) & 0x7F);
  }
  return v;
}

TEST(SortArray, OrdersLikeStdSortWithAndWithoutExchange) {
  // A fixed seed makes each run sort the same inputs.
  std::mt19937 rng(7);
  for (size_t n : {2u, 3u, 5u, 17u, 100u, 1000u}) {
    for (int shape = 0; shape < 4; ++shape) {
      for (bool withExchange : {false, true}) {
        SCOPED_TRACE(testing::Message() << "n=" << n << " shape=" << shape << " exchange=" << withExchange);
        std::vector<Odd> v = MakeInput(n, shape, rng);
        std::vector<int> origin(n);
        for (size_t k = 0; k < n; ++k) origin[k] = static_cast<int>(k);
        // Kept because the sort works in place and the checks below need the elements at their
        // first positions.
        const std::vector<Odd> input = v;
        parallel = &origin;
        SortArray(v.data(), n, sizeof(Odd), CompareOddKeys, withExchange ? ExchangeWithParallel : nullptr);

        std::vector<int> expected, got;
        for (const Odd& e : input) expected.push_back(e.Key());
        std::sort(expected.begin(), expected.end());
        for (size_t k = 0; k < n; ++k) {
          got.push_back(v[k].Key());
          // Each element arrives whole: its tag bytes still match its key.
          EXPECT_EQ(v[k].tag[0], static_cast<char>(v[k].Key() & 0x7F));
          EXPECT_EQ(v[k].tag[2], static_cast<char>((v[k].Key() >> 7) & 0x7F));
          if (withExchange) {
            // origin[k] names the input position of the element now at k, so both must carry the
            // same position tag. Positions 128 apart share a tag: 5 and 133 both give 5.
            EXPECT_EQ(input[static_cast<size_t>(origin[k])].tag[1], v[k].tag[1]);
          }
        }
        EXPECT_EQ(expected, got);
      }
    }
  }
}

// For {1, 1, 1} the scans stop at once on equal keys: positions 1 and 2 are exchanged, giving 0,
// 2, 1, and then the pivot at 0 goes to 1, giving 2, 0, 1. A change in the scans or in the pivot
// would show here.
TEST(SortArray, TiesFollowThePartitionOrder) {
  struct Case {
    std::vector<int> keys;
    std::vector<int> order;  // original positions after the sort
  } cases[] = {
      {{1, 1, 1}, {2, 0, 1}},
      {{2, 1, 2}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Odd> v(c.keys.size());
    std::vector<int> origin;
    for (size_t k = 0; k < v.size(); ++k) {
      v[k].SetKey(c.keys[k]);
      origin.push_back(static_cast<int>(k));
    }
    parallel = &origin;
    SortArray(v.data(), v.size(), sizeof(Odd), CompareOddKeys, ExchangeWithParallel);
    EXPECT_EQ(c.order, origin);
  }
}

// SortArray returns for a count below 2 before it compares anything.
TEST(SortArray, ZeroOrOneElementCallsNeitherFunction) {
  Odd one{};
  one.SetKey(5);
  for (size_t n : {0u, 1u}) {
    calls = 0;
    exchanges = 0;
    SortArray(&one, n, sizeof(Odd), CompareOddKeys, ExchangeWithParallel);
    EXPECT_EQ(0, calls);
    EXPECT_EQ(0, exchanges);
  }
}

// Index 16 is the last colour of the first round; 17 and 18 give the colours of 0 and 1 again.
TEST(CyclicPalette, RepeatsEverySeventeenSeries) {
  struct Case {
    uint32_t index;
    TXColor color;
  } cases[] = {
      {0, {0xFF00, 0, 0}},
      {16, {0x5000, 0x3200, 0xC800}},
      {17, {0xFF00, 0, 0}},
      {18, {0, 0xFF00, 0}},
      {14, {0x3C00, 0, 0x6400}},
      {0xFFFFFFFFu, {0xFF00, 0, 0}},  // 4294967295 = 17 * 252645135: the index is unsigned
  };
  for (const Case& c : cases) {
    // Starts unset, so the expected colour has to come from the call.
    TXColor got = TXColor::Unset();
    GetCyclicPaletteColor(c.index, got);
    EXPECT_EQ(c.color, got) << c.index;
  }
}

}  // namespace
