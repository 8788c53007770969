/*
 * Checks Sha256::ofBytes against the known lower-case hex digests of the empty string and "abc".
 * It then checks that AppUpdateService::computeSHA256 on a file matches hashing the same bytes in
 * memory, at sizes 0, one below Sha256::kChunkSize, exactly kChunkSize, and two chunks plus 3. A
 * missing file or a directory must give a PlatformError whose text names the path and the system's
 * reason.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

#include "core/base/Sha256.h"
#include "core/update/AppUpdateService.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

std::string randomBytes(std::size_t count) {
  // The fixed seed 7 makes the bytes the same on every run, so a failing size can be reproduced.
  std::mt19937 generator(7);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) {
    byte = static_cast<char>(generator());
  }
  return bytes;
}

TEST(Sha256Test, KnownDigestsInLowerCaseHex) {
  EXPECT_EQ(Sha256::ofBytes(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::ofBytes("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256Test, FilesAreHashedWholeAcrossChunkBoundaries) {
  testing::TemporaryDirectory folder;
  for (const std::size_t size :
       {std::size_t{0}, Sha256::kChunkSize - 1, Sha256::kChunkSize, 2 * Sha256::kChunkSize + 3}) {
    const auto bytes = randomBytes(size);
    const auto file = folder / ("data-" + std::to_string(size));
    testing::writeFile(file, bytes);
    const auto digest = AppUpdateService::computeSHA256(file);
    ASSERT_TRUE(std::holds_alternative<std::string>(digest)) << size;
    EXPECT_EQ(std::get<std::string>(digest), Sha256::ofBytes(bytes)) << size;
  }
}

TEST(Sha256Test, UnreadableFilesGiveTheSystemsReason) {
  testing::TemporaryDirectory folder;
  const auto missing = AppUpdateService::computeSHA256(folder / "missing.zip");
  ASSERT_TRUE(std::holds_alternative<PlatformError>(missing));
  EXPECT_EQ(std::get<PlatformError>(missing).localizedDescription,
            "Cannot open " + (folder / "missing.zip").string() + ": No such file or directory");
  // A directory gets past opening but fails on reading, so its message starts with "Cannot read"
  // rather than "Cannot open".
  const auto directory = AppUpdateService::computeSHA256(folder.path());
  ASSERT_TRUE(std::holds_alternative<PlatformError>(directory));
  EXPECT_EQ(std::get<PlatformError>(directory).localizedDescription,
            "Cannot read " + folder.path().string() + ": Is a directory");
}

}  // namespace
}  // namespace pellora
