#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pellora {

// Finds the files of named icons the way freedesktop icon themes arrange them: the chosen theme,
// the themes it inherits, then "hicolor", each in every icon folder; then the loose pictures of
// the pixmaps folders. Of a theme's folders holding the icon, the one whose size is nearest the
// wanted one wins. A theme's index is read once, on first use.
//
// Threading: any thread, concurrently; the indexes are read under a lock. Nothing throws.
class IconTheme {
 public:
  // `iconFolders` hold the themes (e.g. ~/.icons, /usr/share/icons), `pixmapFolders` loose
  // pictures (e.g. /usr/share/pixmaps).
  IconTheme(std::string themeName, std::vector<std::filesystem::path> iconFolders,
            std::vector<std::filesystem::path> pixmapFolders);

  // ~/.icons and the "icons" folders of the data folders.
  static std::vector<std::filesystem::path> defaultIconFolders();
  // The "pixmaps" folders of the data folders.
  static std::vector<std::filesystem::path> defaultPixmapFolders();

  // The file of the icon `name` nearest `pixels` square. A name with a "/" is a file of its own,
  // when it is an absolute path.
  // `extraFolder` (an application's own icons) is searched first, both as a flat folder and as a
  // folder of themes.
  std::optional<std::filesystem::path> find(
      const std::string& name, int pixels,
      const std::optional<std::filesystem::path>& extraFolder = std::nullopt) const;

 private:
  struct Directory {
    std::string path;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    int scale = 1;
    std::string type;
  };
  struct Theme {
    std::vector<std::filesystem::path> roots;
    std::vector<Directory> directories;
    std::vector<std::string> inherits;
  };

  const Theme& theme(const std::string& name) const;
  Theme readTheme(const std::string& name) const;
  std::optional<std::filesystem::path> findInTheme(const Theme& theme, const std::string& name,
                                                   int pixels) const;
  std::vector<std::string> themeChain() const;

  const std::string themeName_;
  const std::vector<std::filesystem::path> iconFolders_;
  const std::vector<std::filesystem::path> pixmapFolders_;
  mutable std::mutex mutex_;
  // Nodes of a map stay where they are, so handed-out references stay valid.
  mutable std::map<std::string, Theme> themes_;
};

}  // namespace pellora
