#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace pellora {

// Reorders a list where it lies. Lists of large items are reordered every refresh; moving them
// into a second list would allocate and touch a second copy of the whole list each time.
class Permutation {
 public:
  // Puts the item at `order[k]` at position k for every k. `order` must hold each position of
  // `items` exactly once.
  template <class T>
  static void applyInPlace(std::vector<T>& items, std::vector<std::size_t> order) {
    for (std::size_t start = 0; start < order.size(); ++start) {
      if (order[start] == start) {
        continue;
      }
      // Follow the cycle through `start`, marking each position done as it is filled.
      T held = std::move(items[start]);
      std::size_t position = start;
      for (;;) {
        const std::size_t source = order[position];
        order[position] = position;
        if (source == start) {
          items[position] = std::move(held);
          break;
        }
        items[position] = std::move(items[source]);
        position = source;
      }
    }
  }
};

}  // namespace pellora
