#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pellora {

// One entry of an application's exported menu, with the defaults of the menu protocol for
// every property the application did not send.
struct DBusMenuItem {
  enum class Toggle { none, checkmark, radio };

  int id = 0;
  bool isSeparator = false;
  // The label as sent: underscores mark the access key.
  QString label;
  bool enabled = true;
  bool visible = true;
  QString iconName;
  // PNG bytes.
  QByteArray iconData;
  Toggle toggle = Toggle::none;
  // 0 off, 1 on, anything else indeterminate.
  int toggleState = -1;
  // Whether it opens a submenu (it may have no children until it is about to show).
  bool hasSubmenu = false;
  // Each key combination as its parts, e.g. {"Control", "S"}.
  std::vector<QStringList> shortcuts;
  std::vector<DBusMenuItem> children;

  bool isChecked() const { return toggle != Toggle::none && toggleState == 1; }

  bool operator==(const DBusMenuItem&) const = default;
};

}  // namespace pellora
