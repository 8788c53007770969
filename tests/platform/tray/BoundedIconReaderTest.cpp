/*
 * Tests that BoundedIconReader turns a file or a byte array into an image only when the byte
 * count, the picture's side and the path stay within its limits, and that it scales what it reads
 * down to the wanted size. Each case is written to a temporary file and is also passed as bytes,
 * so the two entry points must agree on every case.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <string>

#include "platform/tray/BoundedIconReader.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::TemporaryDirectory;
using testing::writeFile;

// Encodes a red square of the given side as PNG bytes, so a case sets the picture's dimensions
// apart from its file size.
std::string png(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

constexpr int kPixels = 16;

// What an item may name or send, and whether it is read.
TEST(BoundedIconReaderTest, ReadsOnlyWhatStaysWithinItsBoundsAtTheWantedSize) {
  TemporaryDirectory folder;
  const std::string small = png(64);
  // Appends kMaximumFileBytes zero bytes after a 64-pixel PNG, so the file is over the byte limit
  // while its picture is small; the refusal must come from the size bound, not from a failed
  // decode.
  const std::string padded =
      small + std::string(static_cast<std::size_t>(BoundedIconReader::kMaximumFileBytes), '\0');
  struct Case {
    const char* what;
    std::string contents;
    bool read;
  };
  const Case cases[] = {
      {"a small picture", small, true},
      {"a picture as large as allowed", png(BoundedIconReader::kMaximumSide), true},
      {"a picture larger than allowed", png(BoundedIconReader::kMaximumSide + 1), false},
      {"a small picture in a file larger than allowed", padded, false},
      {"not a picture", "not a picture", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes to the same path, so each pass reads only the contents just written.
    const auto file = folder / "icon.png";
    writeFile(file, c.contents);
    const QImage fromFile = BoundedIconReader::fromFile(file, kPixels);
    const QImage fromBytes = BoundedIconReader::fromBytes(
        QByteArray(c.contents.data(), static_cast<qsizetype>(c.contents.size())), kPixels);
    EXPECT_EQ(!fromFile.isNull(), c.read);
    EXPECT_EQ(!fromBytes.isNull(), c.read);
    // Pictures of 64 and of kMaximumSide pixels both come back 16 by 16, which shows that larger
    // pictures are scaled down to kPixels.
    if (c.read) {
      EXPECT_EQ(fromFile.size(), QSize(kPixels, kPixels));
      EXPECT_EQ(fromBytes.size(), QSize(kPixels, kPixels));
    }
  }
}

TEST(BoundedIconReaderTest, AFileIsReadOnlyWhenItIsAnAbsolutePathToARegularFile) {
  TemporaryDirectory folder;
  writeFile(folder / "icon.png", png(8));
  EXPECT_EQ(BoundedIconReader::fromFile(folder / "icon.png", kPixels).size(), QSize(8, 8))
      << "a smaller picture is not enlarged";
  // A bare name is refused even when it names a picture, because only absolute paths are read.
  EXPECT_TRUE(BoundedIconReader::fromFile("icon.png", kPixels).isNull()) << "relative";
  EXPECT_TRUE(BoundedIconReader::fromFile(folder.path(), kPixels).isNull()) << "a folder";
  EXPECT_TRUE(BoundedIconReader::fromFile(folder / "missing.png", kPixels).isNull());
}

}  // namespace
}  // namespace pellora
