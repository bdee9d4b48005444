/*
 * Reads a text mesh line by line into positions and triangle indices, stopping at the first
 * malformed line. Corners counting back are resolved at once, since they depend on how many
 * vertices have been read so far, while positive ones wait in a list until the vertex count is
 * final.
 */
#include "softbody/ObjMesh.h"

#include <istream>
#include <string>

#include "softbody/TextFields.h"

namespace tb {

using namespace TextFields;

bool ObjMesh::Read(std::istream& in, ObjMesh& out, TextFileError& error) {
    // Clears any earlier mesh, but a failure further down leaves what was read so far in `out`, so
    // use it only after true is returned.
    out = ObjMesh{};
    // Positive corners may name vertices defined further down, so they are checked
    // once the whole file is read.
    struct PendingCorner {
        std::size_t triangleSlot;
        std::int64_t oneBased;
        int line;
    };
    std::vector<PendingCorner> pending;
    std::string text;
    for (int lineNumber = 1; std::getline(in, text); ++lineNumber) {
        const std::string_view line = Trim(text);
        if (IsIgnorable(line)) continue;
        const auto words = Words(line);
        if (words[0] == "v") {
            glm::vec3 p(0.f);
            // The word count is tested first, which keeps the three reads after it in range.
            if (words.size() < 4 || !ParseFloat(words[1], p.x) || !ParseFloat(words[2], p.y) ||
                !ParseFloat(words[3], p.z)) {
                return Fail(error, lineNumber, "a vertex needs three finite coordinates");
            }
            // Further numbers on the line are checked and then dropped.
            for (std::size_t i = 4; i < words.size(); ++i) {
                float extra = 0.f;
                if (!ParseFloat(words[i], extra)) return Fail(error, lineNumber, "a vertex holds only numbers");
            }
            out.positions.push_back(p);
        } else if (words[0] == "f") {
            if (words.size() < 4) return Fail(error, lineNumber, "a face needs at least three corners");
            std::vector<std::int64_t> corners;  // as written: 1-based, or negative counting back
            for (std::size_t i = 1; i < words.size(); ++i) {
                // Without a slash, find gives npos and the whole word is kept; "7/2/3" gives "7".
                const std::string_view corner = words[i].substr(0, words[i].find('/'));
                std::int64_t v = 0;
                if (!ParseInt64(corner, v) || v == 0) {
                    return Fail(error, lineNumber, "a face corner must start with a nonzero vertex number");
                }
                corners.push_back(v);
            }
            auto resolve = [&](std::int64_t v, std::size_t slot) -> bool {
                if (v < 0) {
                    // With 8 vertices read, -1 gives index 7 and -8 gives 0, while -9 gives -1 and
                    // is refused.
                    const std::int64_t index = std::int64_t(out.positions.size()) + v;
                    if (index < 0) return false;
                    out.triangles[slot] = std::int32_t(index);
                } else {
                    pending.push_back({slot, v, lineNumber});
                }
                return true;
            };
            // Four corners give the triangles 0 1 2 and 0 2 3.
            for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
                for (std::int64_t v : {corners[0], corners[k], corners[k + 1]}) {
                    // The 0 holds the slot open, so triangles stay in file order even when the
                    // corner is filled in only after the last line.
                    out.triangles.push_back(0);
                    if (!resolve(v, out.triangles.size() - 1)) {
                        return Fail(error, lineNumber, "face corner " + std::to_string(v) + " lies before the first vertex");
                    }
                }
            }
        }
    }
    for (const PendingCorner& c : pending) {
        // The stored line number lets the error point at the face, although reading has already
        // reached the end. The highest valid corner equals the vertex count.
        if (c.oneBased > std::int64_t(out.positions.size())) {
            return Fail(error, c.line, "face corner " + std::to_string(c.oneBased) + " is past the mesh's " +
                                           std::to_string(out.positions.size()) + " vertices");
        }
        out.triangles[c.triangleSlot] = std::int32_t(c.oneBased - 1);
    }
    return true;
}

}  // namespace tb
