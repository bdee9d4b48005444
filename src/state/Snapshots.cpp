/*
 * Lists the snapshot files, decodes one into a texture and wraps a texture in a sprite. A null
 * from Load can go straight into SpriteOf, which passes it on.
 */
#include "state/Snapshots.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/services/DataFolder.h"

namespace tb {

std::vector<std::string> Snapshots::List() {
    const DataFolder& folder = DataFolder::Persistent();
    if (!folder.FolderExists()) return {};
    return folder.List("*.png");
}

std::shared_ptr<Texture2D> Snapshots::Load(const std::string& path) {
    std::error_code ec;
    // With the error code this does not throw; a folder or a path that cannot be examined gives
    // null without a warning, just like a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = std::make_shared<Texture2D>(512, 512, TextureFormat::ARGB32, false);
    // Catches a file that exists but could not be opened; bad contents are left to LoadImage.
    if (!in.good() && !in.eof()) {
        Log::Warning("Snapshot could not be read: " + path);
        return nullptr;
    }
    if (!picture->LoadImage(bytes)) {
        Log::Warning("Snapshot is not a readable picture: " + path);
        return nullptr;
    }
    return picture;
}

std::shared_ptr<Sprite> Snapshots::SpriteOf(const std::shared_ptr<Texture2D>& picture) {
    if (!picture) return nullptr;
    return Sprite::Create(picture, Rect{0, 0, float(picture->width()), float(picture->height())}, {0.f, 0.f}, 100.f);
}

}  // namespace tb
