/*
 * Builds the cache in two passes. The first gives each mesh vertex an entry, found through a hash
 * grid of cells, and records the choice in `entryOf`. The second uses that table to turn triangle
 * corners into cache indices and links the corners of each triangle. The first pass must be
 * complete before the second begins, because a triangle may name any vertex of the mesh.
 */
#include "softbody/VertexCacheBuilder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace tb {
namespace {

struct CellKey {
    std::int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

// Unsigned arithmetic wraps, so negative coordinates hash without overflow trouble. Two cells with
// the same hash only cost time: CellKey's equality decides which one is meant.
struct CellHash {
    std::size_t operator()(const CellKey& k) const {
        std::uint64_t h = std::uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= std::uint64_t(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= std::uint64_t(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return std::size_t(h);
    }
};

// Finds, for each position, the first earlier-made entry within the tolerance.
class PositionIndex {
public:
    explicit PositionIndex(float tolerance) : tolerance_(tolerance), toleranceSqr_(tolerance * tolerance) {}

    // The entry `position` belongs to, or -1.
    int Find(glm::vec3 p, const std::vector<VertexCache>& entries) const {
        const CellKey c = Cell(p);
        int best = -1;
        // A cell is as wide as the tolerance, so a match lies at most one cell away on each axis
        // and 27 cells are enough. With tolerance 1, x = 0.9 is in cell 0 and x = 1.2 in cell 1,
        // yet they are 0.3 apart. Exact matches share one cell.
        const int reach = tolerance_ > 0.f ? 1 : 0;
        for (int dx = -reach; dx <= reach; ++dx) {
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dz = -reach; dz <= reach; ++dz) {
                    const auto it = cells_.find({c.x + dx, c.y + dy, c.z + dz});
                    if (it == cells_.end()) continue;
                    for (int e : it->second) {
                        // The lowest entry number wins, not the nearest entry, so the result does
                        // not depend on the order in which cells are visited.
                        if (best >= 0 && e >= best) break;  // each cell lists its entries in order
                        if (Near(entries[std::size_t(e)].position, p)) best = e;
                    }
                }
            }
        }
        return best;
    }

    void Add(glm::vec3 p, int entry) { cells_[Cell(p)].push_back(entry); }

private:
    bool Near(glm::vec3 a, glm::vec3 b) const {
        if (tolerance_ <= 0.f) return a == b;
        const glm::vec3 d = a - b;
        return d.x * d.x + d.y * d.y + d.z * d.z <= toleranceSqr_;
    }

    CellKey Cell(glm::vec3 p) const {
        if (tolerance_ <= 0.f) {
            // Exact matching: the cell is the position itself (with −0 as +0).
            auto bits = [](float v) {
                // −0 and +0 compare equal but differ in their bits; left apart, they would land in
                // different cells and an exact search, which looks in one cell, would miss the
                // match.
                if (v == 0.f) v = 0.f;
                std::int32_t b;
                std::memcpy(&b, &v, sizeof b);
                return std::int64_t(b);
            };
            return {bits(p.x), bits(p.y), bits(p.z)};
        }
        auto cell = [&](float v) {
            const double c = std::floor(double(v) / double(tolerance_));
            // Converting a double outside the range of int64 is undefined, and a large coordinate
            // over a tiny tolerance gets there. Clamped positions share a border cell, where Near
            // still tells them apart.
            return std::int64_t(std::clamp(c, -4.0e15, 4.0e15));
        };
        return {cell(p.x), cell(p.y), cell(p.z)};
    }

    float tolerance_;
    float toleranceSqr_;
    std::unordered_map<CellKey, std::vector<int>, CellHash> cells_;
};

}  // namespace

std::vector<VertexCache> VertexCacheBuilder::Build(std::span<const glm::vec3> positions,
                                                   std::span<const std::int32_t> triangles, float tolerance) {
    std::vector<VertexCache> entries;
    std::vector<int> entryOf(positions.size(), -1);
    PositionIndex index(std::max(tolerance, 0.f));
    for (std::size_t m = 0; m < positions.size(); ++m) {
        const glm::vec3 p = positions[m];
        const int found = index.Find(p, entries);
        // Later vertices are compared with the entry's first position, so matches do not chain:
        // with tolerance 1, x = 0, 0.8 and 1.6 give two entries, as 1.6 is too far from 0.
        if (found >= 0) {
            entries[std::size_t(found)].duplicatedMeshIndexes.push_back(std::int32_t(m));
            entryOf[m] = found;
            continue;
        }
        VertexCache entry;
        entry.position = p;
        entry.index = std::int32_t(m);
        entryOf[m] = int(entries.size());
        index.Add(p, int(entries.size()));
        entries.push_back(std::move(entry));
    }

    // Directed pairs already linked, with `from` in the upper 32 bits, so 2 to 5 and 5 to 2 are
    // separate keys.
    std::unordered_set<std::uint64_t> linked;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::array<int, 3> corner{};
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t m = triangles[t + std::size_t(k)];
            // Once false, `valid` stays false for the triangle, which keeps a bad index from
            // reaching `entryOf`. Where asserts are compiled out, the whole triangle is skipped.
            valid = valid && m >= 0 && std::size_t(m) < positions.size();
            corner[std::size_t(k)] = valid ? entryOf[std::size_t(m)] : -1;
        }
        assert(valid && "triangle corner outside the mesh");
        if (!valid) continue;
        for (int k = 0; k < 3; ++k) {
            const int from = corner[std::size_t(k)];
            for (int j = 0; j < 3; ++j) {
                const int to = corner[std::size_t(j)];
                // Corners merged into one entry must not become their own neighbour: corners 4, 4,
                // 7 link only 4 with 7 and 7 with 4.
                if (j == k || to == from) continue;
                if (!linked.insert((std::uint64_t(std::uint32_t(from)) << 32) | std::uint32_t(to)).second) continue;
                entries[std::size_t(from)].neighboursCacheIndexes.push_back(to);
            }
        }
    }
    return entries;
}

}  // namespace tb
