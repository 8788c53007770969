/*
 * Resolves an icon name to a file. A name holding a slash counts only as an absolute path.
 * Otherwise an application's extra folder is tried, flat and then as a tree, before each theme of
 * the chain and then the pixmaps folders. themeChain starts at the chosen theme, adds inherited
 * themes breadth first and ends with hicolor. theme reads each index once into a mutex-guarded
 * cache. findInTheme takes the indexed directory whose size range lies nearest the wanted pixels
 * and that holds the file.
 */
#include "platform/tray/IconTheme.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <system_error>

#include "core/runtime/FileContents.h"
#include "platform/tray/DesktopEntryIndex.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFallbackTheme = "hicolor";
// The largest themes' indexes are a few tens of kilobytes; beyond this one is no index.
constexpr std::size_t kMaximumIndexBytes = 1024 * 1024;
constexpr const char* kExtensions[] = {".png", ".svg", ".xpm"};
// An application's own icon folder is small; a huge one is not searched to the end.
constexpr int kMostExtraFolderEntries = 5'000;
// Themes inheriting from each other in a circle end here.
constexpr std::size_t kMostThemes = 16;

using Section = std::map<std::string, std::string>;

std::map<std::string, Section> parseIndex(const std::string& text) {
  std::map<std::string, Section> sections;
  Section* current = nullptr;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Carriage returns are cut so that section headers still end with "]".
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      // A section named twice gathers both bodies, a later key replaces an earlier one, and lines
      // before any header are dropped.
      current = &sections[line.substr(1, line.size() - 2)];
    } else if (const auto equals = line.find('='); current && equals != std::string::npos) {
      (*current)[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return sections;
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream stream(text);
  std::string part;
  while (std::getline(stream, part, ',')) {
    // Empty items, as from "a,,b" or a trailing comma, are dropped; spaces around items are kept.
    if (!part.empty()) {
      parts.push_back(part);
    }
  }
  return parts;
}

int number(const Section& section, const std::string& key, int fallback) {
  const auto found = section.find(key);
  if (found == section.end()) {
    return fallback;
  }
  int value = fallback;
  const auto& text = found->second;
  // Text that does not start with a number gives the fallback, while text after the digits is
  // ignored, so "32px" reads as 32.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? value : fallback;
}

std::optional<fs::path> existingIcon(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // Extensions are tried in kExtensions order, so a PNG wins over an SVG of the same name.
  for (const char* extension : kExtensions) {
    fs::path file = folder / (name + extension);
    if (fs::is_regular_file(file, error)) {
      return file;
    }
  }
  return std::nullopt;
}

// The side in pixels a folder such as "22x22" or "22x22@2" stands for; 0 when its name tells
// nothing.
int sideOfFolderName(const std::string& folder) {
  int side = 0;
  const auto [end, error] = std::from_chars(folder.data(), folder.data() + folder.size(), side);
  // The number must be followed by "x": "22x22@2" gives 22 times 2, 44, while "scalable" or "apps"
  // give 0.
  if (error != std::errc() || end == folder.data() + folder.size() || *end != 'x') {
    return 0;
  }
  int scale = 1;
  if (const auto at = folder.find('@'); at != std::string::npos) {
    // A scale that does not parse leaves 1, and "@0" is raised to 1 below.
    std::from_chars(folder.data() + at + 1, folder.data() + folder.size(), scale);
  }
  return side * std::max(1, scale);
}

// How far a file's folders (relative to the searched root) are from the wanted size: a scalable
// drawing fits any size, a folder that names no size is the last resort.
long distanceOfFolders(const fs::path& folders, int pixels) {
  int side = 0;
  for (const auto& part : folders) {
    if (part == "scalable") {
      return 0;
    }
    // The largest size named along the way counts, so "48x48/apps" gives 48.
    side = std::max(side, sideOfFolderName(part.string()));
  }
  // Asked for 32 pixels, "48x48/apps" is 16 away. A folder naming no size is one short of the
  // starting best, so it still beats finding nothing.
  return side == 0 ? std::numeric_limits<long>::max() - 1
                   : std::labs(static_cast<long>(side) - pixels);
}

// Searches an application's own folder laid out as themes, without an index: the folder names
// on the way tell the sizes.
std::optional<fs::path> findWithoutIndex(const fs::path& root, const std::string& name,
                                         int pixels) {
  std::optional<fs::path> best;
  long bestDistance = std::numeric_limits<long>::max();
  std::error_code error;
  int visited = 0;
  for (fs::recursive_directory_iterator it(root, error), end;
       !error && it != end && ++visited < kMostExtraFolderEntries; it.increment(error)) {
    const fs::path& file = it->path();
    const std::string extension = file.extension().string();
    // The stem must equal the name exactly, and only the three known extensions count.
    if (file.stem() != name || std::find(std::begin(kExtensions), std::end(kExtensions),
                                         extension) == std::end(kExtensions)) {
      continue;
    }
    const long distance = distanceOfFolders(file.parent_path().lexically_relative(root), pixels);
    // Only a strictly smaller distance wins, so among equal ones the first visited stays.
    if (distance < bestDistance) {
      best = file;
      bestDistance = distance;
    }
  }
  return best;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

IconTheme::IconTheme(std::string themeName, std::vector<fs::path> iconFolders,
                     std::vector<fs::path> pixmapFolders)
    : themeName_(std::move(themeName)),
      iconFolders_(std::move(iconFolders)),
      pixmapFolders_(std::move(pixmapFolders)) {}

std::vector<fs::path> IconTheme::defaultIconFolders() {
  std::vector<fs::path> folders;
  if (const std::string home = environment("HOME"); !home.empty()) {
    folders.push_back(fs::path(home) / ".icons");
  }
  for (const auto& data : DesktopEntryIndex::defaultDataFolders()) {
    folders.push_back(data / "icons");
  }
  return folders;
}

std::vector<fs::path> IconTheme::defaultPixmapFolders() {
  std::vector<fs::path> folders;
  for (const auto& data : DesktopEntryIndex::defaultDataFolders()) {
    folders.push_back(data / "pixmaps");
  }
  return folders;
}

IconTheme::Theme IconTheme::readTheme(const std::string& name) const {
  Theme theme;
  for (const auto& folder : iconFolders_) {
    const fs::path root = folder / name;
    std::error_code error;
    if (!fs::is_directory(root, error)) {
      continue;
    }
    theme.roots.push_back(root);
    // Each icon folder holding the theme adds a root. Only the first index that yields directories
    // describes the theme, so a root with a missing or empty index lets a later one do so.
    if (!theme.directories.empty()) {
      continue;  // the first index found describes the theme
    }
    const auto text = FileContents::read(root / "index.theme", kMaximumIndexBytes);
    if (!text) {
      continue;
    }
    const auto sections = parseIndex(*text);
    const auto header = sections.find("Icon Theme");
    if (header == sections.end()) {
      continue;
    }
    std::vector<std::string> listed;
    // Directories and ScaledDirectories are merged; a listed name without a section of its own is
    // skipped.
    for (const char* key : {"Directories", "ScaledDirectories"}) {
      if (const auto found = header->second.find(key); found != header->second.end()) {
        for (auto& path : splitList(found->second)) {
          listed.push_back(std::move(path));
        }
      }
    }
    if (const auto found = header->second.find("Inherits"); found != header->second.end()) {
      theme.inherits = splitList(found->second);
    }
    for (const auto& path : listed) {
      const auto section = sections.find(path);
      if (section == sections.end()) {
        continue;
      }
      Directory directory;
      directory.path = path;
      directory.size = number(section->second, "Size", 0);
      // MinSize and MaxSize default to Size, so a Scalable directory without them covers only
      // Size.
      directory.minSize = number(section->second, "MinSize", directory.size);
      directory.maxSize = number(section->second, "MaxSize", directory.size);
      directory.threshold = number(section->second, "Threshold", 2);
      // A scale of 0 or below is raised to 1, so sizes never collapse to zero.
      directory.scale = std::max(1, number(section->second, "Scale", 1));
      const auto type = section->second.find("Type");
      // A directory without Type is treated as Threshold.
      directory.type = type == section->second.end() ? "Threshold" : type->second;
      theme.directories.push_back(std::move(directory));
    }
  }
  return theme;
}

const IconTheme::Theme& IconTheme::theme(const std::string& name) const {
  std::lock_guard lock(mutex_);
  if (const auto known = themes_.find(name); known != themes_.end()) {
    return known->second;
  }
  // A theme found in no folder is cached as empty too, so it is looked up only once.
  return themes_.emplace(name, readTheme(name)).first->second;
}

std::vector<std::string> IconTheme::themeChain() const {
  std::vector<std::string> chain;
  // An empty theme name starts the chain at hicolor.
  std::vector<std::string> pending{themeName_.empty() ? kFallbackTheme : themeName_};
  while (!pending.empty() && chain.size() < kMostThemes) {
    // Taking names from the front gives breadth-first order: all of a theme's parents come before
    // their parents.
    const std::string name = pending.front();
    pending.erase(pending.begin());
    // Names already in the chain are skipped, and kMostThemes caps its length, so inheritance in a
    // circle ends.
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
      continue;
    }
    chain.push_back(name);
    const auto& inherits = theme(name).inherits;
    pending.insert(pending.end(), inherits.begin(), inherits.end());
  }
  // hicolor is appended last when no theme inherited it, even when the cap was reached.
  if (std::find(chain.begin(), chain.end(), kFallbackTheme) == chain.end()) {
    chain.push_back(kFallbackTheme);
  }
  return chain;
}

std::optional<fs::path> IconTheme::findInTheme(const Theme& theme, const std::string& name,
                                               int pixels) const {
  std::optional<fs::path> best;
  long bestDistance = std::numeric_limits<long>::max();
  for (const auto& directory : theme.directories) {
    const long scale = directory.scale;
    long low = directory.size * scale;
    long high = low;
    if (directory.type == "Scalable") {
      low = directory.minSize * scale;
      high = directory.maxSize * scale;
    } else if (directory.type == "Threshold") {
      // Size 24, Threshold 2 and Scale 1 accept 22 to 26 at distance 0, and 32 pixels is 6 away.
      // Any other type, such as Fixed, keeps low and high at Size times Scale.
      low = (directory.size - directory.threshold) * scale;
      high = (directory.size + directory.threshold) * scale;
    }
    const long distance = pixels < low ? low - pixels : pixels > high ? pixels - high : 0;
    // A directory no nearer than the best so far is not searched, which saves file checks; on a
    // tie the earlier directory stays.
    if (distance >= bestDistance) {
      continue;
    }
    for (const auto& root : theme.roots) {
      if (auto file = existingIcon(root / directory.path, name)) {
        best = std::move(file);
        bestDistance = distance;
        // The first root holding the file stands for the directory.
        break;
      }
    }
  }
  return best;
}

std::optional<fs::path> IconTheme::find(const std::string& name, int pixels,
                                        const std::optional<fs::path>& extraFolder) const {
  if (name.empty()) {
    return std::nullopt;
  }
  std::error_code error;
  // A name with a slash never goes to the themes: it is a file or nothing.
  if (name.find('/') != std::string::npos) {
    // A path only when it cannot depend on the folder Pellora happens to run in.
    const fs::path file(name);
    return file.is_absolute() && fs::is_regular_file(file, error) ? std::optional<fs::path>(file)
                                                                  : std::nullopt;
  }
  // An empty extra folder path is treated as none.
  if (extraFolder && !extraFolder->empty()) {
    if (auto file = existingIcon(*extraFolder, name)) {
      return file;
    }
    if (auto file = findWithoutIndex(*extraFolder, name, pixels)) {
      return file;
    }
  }
  // The first theme in the chain holding the icon at any size wins, even when a later theme has a
  // closer size.
  for (const auto& themeName : themeChain()) {
    if (auto file = findInTheme(theme(themeName), name, pixels)) {
      return file;
    }
  }
  // Pixmap folders are searched flat, without sizes.
  for (const auto& folder : pixmapFolders_) {
    if (auto file = existingIcon(folder, name)) {
      return file;
    }
  }
  return std::nullopt;
}

}  // namespace pellora
