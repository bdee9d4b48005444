#pragma once
// The text form of a vertex cache, as written by vertex-cache-build and read by
// squeeze-replay. Lines starting with # and blank lines are ignored; the first
// line is `meshVertices N`, then one line per cache entry, in cache order:
//
//   px py pz | index | d1 d2 ... | n1 n2 ...
//
// position; mesh index; duplicatedMeshIndexes; neighboursCacheIndexes (the two
// lists space separated and possibly empty). Positions are written with %.9g, so
// a float survives the round trip exactly.
#include <iosfwd>
#include <vector>

#include "softbody/TextFileError.h"
#include "softbody/VertexCache.h"

namespace tb {

struct VertexCacheFile {
    int meshVertices = 0;
    std::vector<VertexCache> entries;

    // Reads a cache. A malformed line — wrong field count, a number that does not
    // parse or is not finite, a mesh index outside 0 … meshVertices − 1, a neighbour
    // outside the cache, a meshVertices larger than the file's size in bytes — fails
    // with that line's number. Nothing is allocated beyond what the file holds.
    static bool Read(std::istream& in, VertexCacheFile& out, TextFileError& error);
    void Write(std::ostream& out) const;
};

}  // namespace tb
