#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/l10n/AppLanguage.h"
#include "core/model/ItemPlacement.h"
#include "core/model/PanelDensityMode.h"

namespace pellora {

// Everything the user has chosen: per-application placements, orders and titles, and the
// program's settings. A plain value; the layout store keeps it and writes it as "layout.json".
struct UserLayoutConfig {
  std::map<std::string, ItemPlacement> placements;
  std::map<std::string, std::int64_t> sortOrders;
  std::map<std::string, std::string> customTitles;
  bool isTopBarHidingEnabled = false;
  bool showInactiveApps = false;
  std::string statusIconName = "bento.drawer";
  bool hotKeyEnabled = true;
  PanelDensityMode densityMode = PanelDensityMode::miniIcons;
  AppLanguage language = AppLanguage::system;
  bool autoCheckUpdates = true;
  std::string updateFeedURL = defaultUpdateFeedURL();

  // The status icons the settings offer, in the order they are shown.
  static constexpr std::array<std::string_view, 5> availableStatusIcons{
      "bento.drawer", "bento.capsule", "square.grid.2x2.fill", "tray.full.fill",
      "sparkles.rectangle.stack.fill"};

  static std::string defaultUpdateFeedURL();

  // The way to build a configuration from chosen values: the status icon name goes through
  // `migratedStatusIconName`, and a blank feed URL becomes the default (others are trimmed).
  static UserLayoutConfig make(UserLayoutConfig values);

  // Icon names that earlier versions stored map to the default icon; blank means the default.
  static std::string migratedStatusIconName(const std::optional<std::string>& name);

  // Decodes a configuration. Missing keys and nulls take their defaults; a bad `language`,
  // `autoCheckUpdates` or `updateFeedURL` silently does too, while a bad value of any other known
  // key fails the whole decoding. Never throws: failure is no value, and `failure` (when given)
  // receives a short reason for support output.
  static std::optional<UserLayoutConfig> fromJSON(const nlohmann::json& value,
                                                  std::string* failure = nullptr);
  // The same from the bytes of a file; text that is not JSON fails too.
  static std::optional<UserLayoutConfig> decode(std::string_view bytes,
                                                std::string* failure = nullptr);

  // All eleven keys, maps keyed by bundle identifier, enumerations as their raw values.
  nlohmann::json toJSON() const;
  // The file form: pretty-printed with two-space indents and sorted keys, no final newline.
  std::string encoded() const;

  bool operator==(const UserLayoutConfig&) const = default;
};

}  // namespace pellora
