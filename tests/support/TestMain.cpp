#include <gtest/gtest.h>

#include "core/l10n/L10n.h"

int main(int argc, char** argv) {
  // Tests must not depend on the language of the machine that runs them.
  pellora::L10n::setCurrent(pellora::L10n(pellora::ResolvedLanguage::en));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
