/*
 * Converts a cache to and from its text form. Read takes the header first, since the checks on
 * mesh indices need its count, then turns each further line into one entry. Two checks wait until
 * the whole stream has been read: the header's count against the byte total, and the neighbours
 * against the number of entries. Write puts out the same fields in the same order.
 */
#include "softbody/VertexCacheFile.h"

#include <cstdio>
#include <istream>
#include <ostream>
#include <string>

#include "softbody/TextFields.h"

namespace tb {
namespace {

using namespace TextFields;

// Appends to `list` and stops at the first word that does not parse, leaving the earlier ones in
// place. A field without words succeeds and adds nothing.
bool ParseIndexList(std::string_view field, std::vector<std::int32_t>& list) {
    for (std::string_view word : Words(field)) {
        std::int32_t v = 0;
        if (!ParseInt32(word, v)) return false;
        list.push_back(v);
    }
    return true;
}

}  // namespace

bool VertexCacheFile::Read(std::istream& in, VertexCacheFile& out, TextFileError& error) {
    // Clears what a reused object held. After a failure `out` may still hold the header and the
    // entries read so far, so its contents count only when Read returns true.
    out = VertexCacheFile{};
    std::vector<int> entryLines;
    bool haveHeader = false;
    int headerLine = 0;
    std::int64_t bytes = 0;
    std::string text;
    for (int lineNumber = 1; std::getline(in, text); ++lineNumber) {
        // Counted before comments and blank lines are skipped, so they add to the size too.
        // getline drops the newline and sets eof when the last line has none: "ab", newline, "cd"
        // counts 3 + 2 = 5.
        bytes += std::int64_t(text.size()) + (in.eof() ? 0 : 1);  // the newline, where there is one
        const std::string_view line = Trim(text);
        if (IsIgnorable(line)) continue;
        if (!haveHeader) {
            const auto words = Words(line);
            std::int32_t n = 0;
            // The word count is tested first, so both words exist when they are read. N = 0 is
            // accepted, but then any entry line fails the mesh index check.
            if (words.size() != 2 || words[0] != "meshVertices" || !ParseInt32(words[1], n) || n < 0) {
                return Fail(error, lineNumber, "expected `meshVertices N` with N a count of mesh vertices");
            }
            out.meshVertices = n;
            haveHeader = true;
            headerLine = lineNumber;
            continue;
        }

        std::vector<std::string_view> fields;
        std::size_t start = 0;
        // Empty fields are kept, so three bars make four fields: "0 0 0 | 4 | |" has two empty
        // lists, not a missing field.
        for (std::size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|', start)) {
            fields.push_back(line.substr(start, bar - start));
            start = bar + 1;
        }
        fields.push_back(line.substr(start));
        if (fields.size() != 4) {
            return Fail(error, lineNumber, "expected four fields separated by '|': position | index | duplicates | neighbours");
        }

        VertexCache entry;
        const auto position = Words(fields[0]);
        if (position.size() != 3 || !ParseFloat(position[0], entry.position.x) ||
            !ParseFloat(position[1], entry.position.y) || !ParseFloat(position[2], entry.position.z)) {
            return Fail(error, lineNumber, "the position must be three finite numbers");
        }
        const auto index = Words(fields[1]);
        if (index.size() != 1 || !ParseInt32(index[0], entry.index)) {
            return Fail(error, lineNumber, "the mesh index must be one integer");
        }
        if (!ParseIndexList(fields[2], entry.duplicatedMeshIndexes)) {
            return Fail(error, lineNumber, "the duplicated mesh indexes must be integers");
        }
        if (!ParseIndexList(fields[3], entry.neighboursCacheIndexes)) {
            return Fail(error, lineNumber, "the neighbour cache indexes must be integers");
        }
        // Reads the count stored by the header line, which is why an entry cannot come before it.
        auto inMesh = [&](std::int32_t i) { return i >= 0 && i < out.meshVertices; };
        if (!inMesh(entry.index)) {
            return Fail(error, lineNumber, "mesh index " + std::to_string(entry.index) + " is outside the mesh's " +
                                               std::to_string(out.meshVertices) + " vertices");
        }
        for (std::int32_t d : entry.duplicatedMeshIndexes) {
            if (!inMesh(d)) {
                return Fail(error, lineNumber, "duplicated mesh index " + std::to_string(d) +
                                                   " is outside the mesh's " + std::to_string(out.meshVertices) +
                                                   " vertices");
            }
        }
        out.entries.push_back(std::move(entry));
        // Grows in step with `out.entries`, so entry i came from line `entryLines[i]`; ignored
        // lines make the two numbers differ. The neighbour check needs this to name the right
        // line.
        entryLines.push_back(lineNumber);
    }
    if (!haveHeader) return Fail(error, 0, "missing the `meshVertices N` line");
    // Each mesh vertex a cache names costs it at least a digit and a separator, so a
    // count beyond the file's size is damage; taken at its word, it would have the
    // simulation allocate for millions of vertices that are not there.
    if (out.meshVertices > bytes) {
        return Fail(error, headerLine, "meshVertices " + std::to_string(out.meshVertices) +
                                           " is more mesh vertices than a cache of " + std::to_string(bytes) +
                                           " bytes can name");
    }

    const auto entryCount = std::int64_t(out.entries.size());
    for (std::size_t i = 0; i < out.entries.size(); ++i) {
        for (std::int32_t n : out.entries[i].neighboursCacheIndexes) {
            // A neighbour may be an entry further down the file, so this range is known only now.
            // With 3 entries, 0 to 2 are accepted.
            if (n < 0 || n >= entryCount) {
                return Fail(error, entryLines[i], "neighbour " + std::to_string(n) + " is outside the cache's " +
                                                      std::to_string(entryCount) + " entries");
            }
        }
    }
    return true;
}

// Nothing is returned or validated here; a failed write shows only in the state of `out`.
void VertexCacheFile::Write(std::ostream& out) const {
    char number[32];
    auto put = [&](float v) {
        std::snprintf(number, sizeof number, "%.9g", double(v));
        out << number;
    };
    out << "meshVertices " << meshVertices << '\n';
    for (const VertexCache& entry : entries) {
        put(entry.position.x);
        out << ' ';
        put(entry.position.y);
        out << ' ';
        put(entry.position.z);
        out << " | " << entry.index << " |";
        // Each number brings its own leading space, so an empty list leaves just the bars and Read
        // still finds four fields.
        for (std::int32_t d : entry.duplicatedMeshIndexes) out << ' ' << d;
        out << " |";
        for (std::int32_t n : entry.neighboursCacheIndexes) out << ' ' << n;
        out << '\n';
    }
}

}  // namespace tb
