#include "softbody/toys/SqueezeCaches.h"

#include <map>

#include "platform/render/Mesh.h"
#include "softbody/VertexCacheBuilder.h"

namespace tb {

const std::vector<VertexCache>& SqueezeCaches::For(const std::shared_ptr<Mesh>& asset) {
    static const std::vector<VertexCache> kNone;
    if (!asset) return kNone;
    // Keyed by the asset itself, which the map keeps alive so its address is never reused.
    static std::map<std::shared_ptr<Mesh>, std::vector<VertexCache>> caches;
    auto it = caches.find(asset);
    if (it == caches.end()) {
        const std::vector<int> triangles = asset->GetAllTriangles();
        it = caches.emplace(asset, VertexCacheBuilder::Build(asset->vertices(), triangles)).first;
    }
    return it->second;
}

}  // namespace tb
