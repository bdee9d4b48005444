/*
 * Builds flat grid meshes and one-colour textures in code, each call returning a new object that
 * the tests may change freely.
 */
#include "ToyTestSupport.h"

#include <vector>

namespace tb::test {

std::shared_ptr<Mesh> FlatGrid(int n, float spacing, bool facingAway, bool withUv) {
    auto mesh = std::make_shared<Mesh>("grid");
    std::vector<Vec3> positions;
    std::vector<Vec2> uv;
    // Half the grid's width: 0.2 for n = 5 and spacing 0.1, which puts vertex 12 at the origin. n
    // must be at least 2, since the UVs divide by n - 1.
    const float half = spacing * float(n - 1) / 2.f;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            positions.emplace_back(spacing * float(i) - half, spacing * float(j) - half, 0.f);
            uv.emplace_back(float(i) / float(n - 1), float(j) / float(n - 1));
        }
    std::vector<int> triangles;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const int a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            // Clockwise seen from -z: the front faces the viewer at negative z.
            if (!facingAway) {
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            } else {
                triangles.insert(triangles.end(), {a, b, c, b, d, c});
            }
        }
    mesh->SetVertices(positions);
    if (withUv) mesh->SetUVs(uv);
    mesh->SetTriangles(triangles);
    // Normals come from the winding, so this has to follow SetTriangles.
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Texture2D> RedTexture(int w, int h, uint8_t red) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel32(x, y, Color32{red, red, red, 255});
    return t;
}

}  // namespace tb::test
