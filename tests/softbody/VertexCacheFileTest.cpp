/*
 * Checks the text form of a vertex cache in both directions. Hand-written text goes through
 * ReadText into VertexCacheFile::Read, while a cache built in memory goes out through Write and
 * comes back through Read. The text is a meshVertices header, then one line per entry with four
 * fields split by bars: position, mesh index, duplicated mesh indexes and neighbour entry indexes.
 * A table of malformed texts drives one parameterised test of the reported error.
 */
#include "softbody/VertexCacheFile.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SqueezeShapes.h"

namespace tb {
namespace {

bool ReadText(const std::string& text, VertexCacheFile& cache, TextFileError& error) {
    std::istringstream in(text);
    return VertexCacheFile::Read(in, cache, error);
}

TEST(VertexCacheFileTest, ReadsEntriesWithEmptyListsCommentsAndBlankLines) {
    VertexCacheFile cache;
    TextFileError error;
    // The text mixes what the reader has to tolerate: indented comments, an empty line, a line
    // holding only a tab, a carriage return before the newline, and bars without spaces. Nothing
    // between two bars means an empty list, as in the second entry's duplicates.
    ASSERT_TRUE(ReadText("# made by hand\n"
                         "\n"
                         "meshVertices 5\r\n"
                         "  # first entry\n"
                         "0.5 -1 2e-3 | 3 | 0 4 | 1\n"
                         "1 2 3|1||0\n"
                         "\t\n",
                         cache, error))
        << error.line << ": " << error.message;
    EXPECT_EQ(cache.meshVertices, 5);
    ASSERT_EQ(cache.entries.size(), 2u);
    EXPECT_EQ(cache.entries[0].position, glm::vec3(0.5f, -1.f, 2e-3f));
    EXPECT_EQ(cache.entries[0].index, 3);
    EXPECT_EQ(cache.entries[0].duplicatedMeshIndexes, (std::vector<std::int32_t>{0, 4}));
    EXPECT_EQ(cache.entries[0].neighboursCacheIndexes, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(cache.entries[1].position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(cache.entries[1].duplicatedMeshIndexes.empty());
    EXPECT_EQ(cache.entries[1].neighboursCacheIndexes, (std::vector<std::int32_t>{0}));
}

TEST(VertexCacheFileTest, WrittenCacheReadsBackExactly) {
    VertexCacheFile cache;
    cache.entries = test::CacheOf(test::IcoSphere(2, 0.7f));
    // With N entries the count becomes N + 3, so the duplicates set below are N + 2 and N + 1,
    // both under the limit that Read enforces on mesh indexes.
    cache.meshVertices = int(cache.entries.size()) + 3;
    cache.entries[5].duplicatedMeshIndexes = {cache.meshVertices - 1, cache.meshVertices - 2};
    // One third has no finite decimal form, so the exact comparison below holds only if Write
    // prints enough digits to restore the same float.
    cache.entries[7].position = glm::vec3(1.f / 3.f, -1e-7f, 12345.678f);
    std::stringstream text;
    cache.Write(text);
    VertexCacheFile back;
    TextFileError error;
    ASSERT_TRUE(VertexCacheFile::Read(text, back, error)) << error.line << ": " << error.message;
    EXPECT_EQ(back.meshVertices, cache.meshVertices);
    EXPECT_EQ(back.entries, cache.entries);
}

TEST(VertexCacheFileTest, EmptyCacheIsJustTheHeader) {
    VertexCacheFile cache;
    TextFileError error;
    ASSERT_TRUE(ReadText("meshVertices 7\n", cache, error));
    EXPECT_EQ(cache.meshVertices, 7);
    EXPECT_TRUE(cache.entries.empty());
}

struct BadCache {
    const char* name;
    const char* text;
    // Counted from 1, with comments and blank lines included; 0 when there is no single line to
    // blame, as with a missing header.
    int line;
};

class VertexCacheFileErrorTest : public ::testing::TestWithParam<BadCache> {};

TEST_P(VertexCacheFileErrorTest, MalformedLineIsReportedWithItsNumber) {
    VertexCacheFile cache;
    TextFileError error;
    EXPECT_FALSE(ReadText(GetParam().text, cache, error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_FALSE(error.message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, VertexCacheFileErrorTest,
    ::testing::Values(BadCache{"NoHeader", "# nothing\n\n", 0},
                      BadCache{"EntryBeforeHeader", "0 0 0 | 0 | | \nmeshVertices 1\n", 1},
                      BadCache{"NegativeMeshCount", "meshVertices -1\n", 1},
                      BadCache{"HeaderWithExtra", "meshVertices 2 3\n", 1},
                      BadCache{"ThreeFields", "meshVertices 2\n0 0 0 | 0 | 1\n", 2},
                      BadCache{"FiveFields", "meshVertices 2\n\n0 0 0 | 0 | | | 1\n", 3},
                      BadCache{"TwoCoordinates", "meshVertices 2\n0 0 | 0 | |\n", 2},
                      BadCache{"NotANumber", "meshVertices 2\n0 0 zero | 0 | |\n", 2},
                      BadCache{"InfinitePosition", "meshVertices 2\n0 0 inf | 0 | |\n", 2},
                      BadCache{"TwoMeshIndexes", "meshVertices 2\n0 0 0 | 0 1 | |\n", 2},
                      BadCache{"FractionalIndex", "meshVertices 2\n0 0 0 | 0.5 | |\n", 2},
                      BadCache{"MeshIndexOutside", "meshVertices 2\n0 0 0 | 2 | |\n", 2},
                      BadCache{"DuplicateOutside", "meshVertices 2\n0 0 0 | 0 | -1 |\n", 2},
                      BadCache{"MeshCountBeyondTheFile", "# 40 bytes cannot name two billion\nmeshVertices 2000000000\n", 2},
                      BadCache{"NeighbourNotAnInteger", "meshVertices 2\n0 0 0 | 0 | | x\n", 2},
                      BadCache{"NeighbourOutside",
                               "meshVertices 2\n0 0 0 | 0 | | 1\n# gap\n1 0 0 | 1 | | 0 2\n", 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tb
