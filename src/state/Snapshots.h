#pragma once
// Reading back the toys that have been made: one PNG file per toy, directly
// in the data folder.
#include <memory>
#include <string>
#include <vector>

namespace tb {

class Sprite;
class Texture2D;

namespace Snapshots {
// The snapshot files of the data folder ("*.png", not in subfolders), sorted
// by name; none when the folder does not exist.
std::vector<std::string> List();
// The picture in the file at `path`, or null: a missing file gives null; a
// file that does not decode gives null and a warning line.
std::shared_ptr<Texture2D> Load(const std::string& path);
// A sprite over the whole picture: pivot (0, 0), 100 pixels per unit.
std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<Texture2D>& picture);
}  // namespace Snapshots

}  // namespace tb
