#pragma once

#include <QPoint>

#include <map>
#include <string>
#include <vector>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "core/base/IconBitmap.h"
#include "core/model/MenuBarAppItem.h"
#include "tests/app/viewmodel/ViewModelFixture.h"

class QWidget;

namespace pellora::testing {

// A flat rounded square of one colour, like an application icon.
IconImage sampleIcon(int index);

// `count` items of every kind the panel shows: featured cards, round buttons, pinned, stopped,
// with and without live status; and their icons.
std::vector<MenuBarAppItem> samplePanelItems(int count);
std::map<std::string, IconImage> sampleIcons(const std::vector<MenuBarAppItem>& items);

// Pointer events as the platform sends them.
void sendEnter(QWidget& widget);
void sendLeave(QWidget& widget);
void click(QWidget& widget, Qt::MouseButton button = Qt::LeftButton);

// Every descendant of `root` of type T, in creation order, and the one named `name`. The view
// types carry no meta-object of their own, so the type is checked by the language.
template <class T>
std::vector<T*> descendants(QWidget& root);
template <class T>
T* named(QWidget& root, const char* name);

// A view model over the fakes with the sample items loaded as the screenshot export loads them.
class PanelFixture : public ViewModelFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  ControlCenterViewModel& sampleModel(int count = 12, AppLanguage language = AppLanguage::en);
};

}  // namespace pellora::testing

#include <QWidget>

template <class T>
std::vector<T*> pellora::testing::descendants(QWidget& root) {
  std::vector<T*> result;
  for (QWidget* child : root.findChildren<QWidget*>()) {
    if (auto* typed = dynamic_cast<T*>(child)) {
      result.push_back(typed);
    }
  }
  return result;
}

template <class T>
T* pellora::testing::named(QWidget& root, const char* name) {
  for (T* child : descendants<T>(root)) {
    if (child->objectName() == QLatin1String(name)) {
      return child;
    }
  }
  return nullptr;
}
