/*
 * Checks Permutation::applyInPlace on all 24 orders of four strings, one of them too long for the
 * short string buffer. Afterwards position i must hold items[order[i]], and an empty list with an
 * empty order must stay empty.
 */
#include "core/base/Permutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace pellora {
namespace {

TEST(PermutationTest, EveryOrderOfFourItemsIsAppliedAsGiven) {
  const std::vector<std::string> items = {"alpha", "beta", "gamma", "a text too long for SSO"};
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  int orders = 0;
  do {
    std::vector<std::string> permuted = items;
    Permutation::applyInPlace(permuted, order);
    for (std::size_t position = 0; position < order.size(); ++position) {
      // The order maps destination to source: with order {2, 0, 1, 3}, the result begins gamma,
      // alpha, beta.
      EXPECT_EQ(permuted[position], items[order[position]]) << "order " << orders;
    }
    ++orders;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(orders, 24);
}

TEST(PermutationTest, EmptyListStaysEmpty) {
  std::vector<std::string> items;
  Permutation::applyInPlace(items, {});
  EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace pellora
