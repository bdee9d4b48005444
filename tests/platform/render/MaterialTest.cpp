/*
 * Checks how a Material answers for its properties and its render queue: a value set on it wins,
 * and an unset one falls back to the shader's. The tests also show that names and ids reach the
 * same value, and that a copy can change without touching the material it came from.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "platform/render/GraphicsBuffer.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

TEST(MaterialTest, UnsetPropertiesReadTheShadersDefaults) {
    Material decal("Toy/Decal");
    EXPECT_FLOAT_EQ(decal.GetFloat("_DecalPower"), 1.0f);
    EXPECT_EQ(decal.color(), Color::White());
    EXPECT_EQ(decal.GetMatrix("_NormalMatrix"), glm::mat4(1.0f));
    // Nothing has set this property, so HasProperty also answers for what the shader itself has.
    EXPECT_TRUE(decal.HasProperty("_MousePosition"));
    EXPECT_FALSE(decal.HasProperty("_Buffer"));
}

TEST(MaterialTest, ValuesSetByNameOrIdAreTheSame) {
    Material m("Toy/Manipulation");
    const int radius = Shader::PropertyToID("_Radius");
    // Set by id and read by name; the vector below goes the other way, so both directions are
    // covered.
    m.SetFloat(radius, 2.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Radius"), 2.5f);
    m.SetVector("_AnchorPosition", {1, 2, 3, 0});
    EXPECT_EQ(m.GetVector(Shader::PropertyToID("_AnchorPosition")), glm::vec4(1, 2, 3, 0));
    glm::mat4 t(2.0f);
    m.SetMatrix("_TransformationMatrix", t);
    EXPECT_EQ(m.GetMatrix("_TransformationMatrix"), t);
}

TEST(MaterialTest, CopyIsAnInstanceThatLeavesTheAssetAlone) {
    auto asset = std::make_shared<Material>("Toy/Lit");
    asset->SetColor(Color::Red());
    auto texture = std::make_shared<Texture2D>(2, 2);
    asset->SetMainTexture(texture);
    Material instance(*asset);
    instance.SetColor(Color::Blue());
    EXPECT_EQ(asset->color(), Color::Red());
    EXPECT_EQ(instance.color(), Color::Blue());
    EXPECT_EQ(instance.mainTexture(), texture);  // shared, not copied
}

TEST(MaterialTest, BuffersAndTexturesAreHeldByName) {
    Material m("Toy/Lit");
    auto buffer = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::Structured, 8, 40);
    m.SetBuffer("_Buffer", buffer);
    EXPECT_EQ(m.GetBuffer("_Buffer"), buffer);
    EXPECT_TRUE(m.HasProperty("_Buffer"));
    // The kind counts as well as the name: a name that holds a buffer gives null when asked for as
    // a texture.
    EXPECT_EQ(m.GetTexture("_Buffer"), nullptr);
}

TEST(MaterialTest, RenderQueueFollowsTheShaderUnlessSet) {
    Material m("Toy/Transparent");
    EXPECT_EQ(m.renderQueue(), RenderQueue::kTransparent);
    m.SetRenderQueue(2500);
    EXPECT_EQ(m.renderQueue(), 2500);
}

}  // namespace
}  // namespace tb
