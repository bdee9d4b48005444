/*
 * Feeds OBJ text to the reader through a string stream and checks what comes out: positions and
 * zero-based triangle corners for good text, a line number and a message for bad text. The good
 * text is one mixed sample; the malformed samples form a table, and each row runs as its own test.
 */
#include "softbody/ObjMesh.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tb {
namespace {

bool ReadText(const std::string& text, ObjMesh& mesh, TextFileError& error) {
    std::istringstream in(text);
    return ObjMesh::Read(in, mesh, error);
}

TEST(ObjMeshTest, ReadsVerticesAndFacesInEveryCornerForm) {
    ObjMesh mesh;
    TextFileError error;
    ASSERT_TRUE(ReadText("# a quad and a triangle\n"
                         "mtllib toy.mtl\n"
                         "o Toy\n"
                         "v 0 0 0\n"
                         "v 1 0 0 1.0\n"
                         "v 1 1 0\n"
                         "vt 0.5 0.5\n"
                         "vn 0 0 1\n"
                         "v 0 1 0 0.2 0.3 0.4\n"
                         "s off\n"
                         "f 1/1/1 2/1/1 3/1/1 4/1/1\n"
                         "f -1//1 -3 5\n"  // -1 = vertex 4, -3 = vertex 2; 5 is defined below
                         "v 0.5 0.5 1\n",
                         mesh, error))
        << error.line << ": " << error.message;
    // Only the five v lines count; the vt and vn lines add no position, and numbers after the
    // third coordinate are dropped.
    ASSERT_EQ(mesh.positions.size(), 5u);
    EXPECT_EQ(mesh.positions[1], glm::vec3(1, 0, 0));
    EXPECT_EQ(mesh.positions[3], glm::vec3(0, 1, 0));
    EXPECT_EQ(mesh.positions[4], glm::vec3(0.5f, 0.5f, 1));
    // The quad is a fan from its first corner.
    EXPECT_EQ(mesh.triangles, (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3, 3, 1, 4}));
}

struct BadObj {
    const char* name;
    const char* text;
    // Counted from 1, so a fault on the second line of the text expects 2.
    int line;
};

class ObjMeshErrorTest : public ::testing::TestWithParam<BadObj> {};

TEST_P(ObjMeshErrorTest, MalformedLineIsReportedWithItsNumber) {
    ObjMesh mesh;
    TextFileError error;
    EXPECT_FALSE(ReadText(GetParam().text, mesh, error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_FALSE(error.message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ObjMeshErrorTest,
    ::testing::Values(BadObj{"TwoCoordinates", "v 1 2\n", 1},
                      BadObj{"NotANumber", "v 0 0 0\nv 1 x 2\n", 2},
                      BadObj{"NonFinite", "v 0 0 nan\n", 1},
                      BadObj{"TwoCorners", "v 0 0 0\nv 1 0 0\nf 1 2\n", 3},
                      BadObj{"CornerZero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", 4},
                      BadObj{"CornerPastTheEnd", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\nf 1 2 4\n", 5},
                      BadObj{"CornerBeforeTheStart", "v 0 0 0\nv 1 0 0\nf -3 1 2\nv 0 1 0\n", 3},
                      BadObj{"CornerNotANumber", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 a/1 3\n", 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tb
