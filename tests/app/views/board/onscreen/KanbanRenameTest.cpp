#include <gtest/gtest.h>

#include <QLineEdit>

#include "OnScreenBoardFixture.h"
#include "app/views/controls/PaintedButton.h"

namespace pellora::testing {
namespace {

class KanbanRenameTest : public OnScreenBoardFixture {
 protected:
  // Hovers the card with the pointer and clicks its pencil; returns the field it opens.
  QLineEdit* openRenameField(const std::string& id) {
    KanbanAppCard& card = *board().card(id);
    input_->moveTo(centreOf(id));
    EXPECT_TRUE(QTest::qWaitFor([&card] { return !card.renameButton()->isHidden(); }));
    click(centreOf(*card.renameButton()));
    EXPECT_TRUE(QTest::qWaitFor([&card] {
      return card.renameField() && card.renameField()->isVisible() &&
             card.renameField()->hasFocus();
    })) << "the field of "
        << id << " opens with the keyboard";
    return card.renameField();
  }
  void hoverWithThePointer(const std::string& id) {
    input_->moveTo(centreOf(id));
    EXPECT_TRUE(QTest::qWaitFor(
        [this, id] { return model().settingsHoveredCardID() == std::optional<std::string>(id); }));
  }
};

// The field shows exactly what Return will save, from the moment it opens, and the pointer
// moving over the board never touches its text or caret.
TEST_F(KanbanRenameTest, TheFieldShowsWhatReturnSavesAndHoverLeavesItAlone) {
  auto& vm = boardOnScreen();
  QLineEdit* bravo = openRenameField(kB);
  ASSERT_NE(bravo, nullptr);
  EXPECT_EQ(bravo->text().toStdString(), "Bravo") << "opens with the name Return would save";

  input_->tapKey("Home");
  input_->tapKey("2");
  ASSERT_TRUE(QTest::qWaitFor([bravo] { return bravo->text() == "2Bravo"; }));
  hoverWithThePointer(kA);
  hoverWithThePointer(kB);
  EXPECT_EQ(bravo->text().toStdString(), "2Bravo");
  EXPECT_EQ(bravo->cursorPosition(), 1) << "the caret stays where the typing left it";

  // Another card's pencil while this text is typed: its field shows its own name, and saves it.
  QLineEdit* delta = openRenameField(kD);
  ASSERT_NE(delta, nullptr);
  const std::string shown = delta->text().toStdString();
  EXPECT_EQ(shown, "Delta");
  input_->tapKey("Return");
  ASSERT_TRUE(QTest::qWaitFor([&vm] { return !vm.renamingBundleID().has_value(); }));
  EXPECT_EQ(board().card(kD)->item().effectiveTitle(), shown);
  EXPECT_EQ(board().card(kB)->item().effectiveTitle(), "Bravo") << "the first rename was left";
}

}  // namespace
}  // namespace pellora::testing
