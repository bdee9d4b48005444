/*
 * Takes real snapshots with a headless renderer and checks the pixels of the PNG files that come
 * out. SharedRenderer makes the renderer on first use, and the fixture then sets up a data folder,
 * a camera that is switched off and a ScreenShoot that holds it. A test places toys, calls SS and
 * reads the file back through Snapshots. Other tests cover the toy's screen rectangle, failed
 * writes, refused names, a second shooter and unreadable files. Where no GL context can be made,
 * the fixture's tests are skipped.
 */
#include "state/ScreenShoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/Shapes.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/GlContext.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/services/DataFolder.h"
#include "state/Snapshots.h"

namespace tb {
namespace {

constexpr int kWidth = 64, kHeight = 128;

// One headless renderer for the whole program, closed before the renderer's
// own process-wide pools go away.
class RendererEnvironment : public ::testing::Environment {
public:
    void TearDown() override { renderer.reset(); }
    std::unique_ptr<RenderSystem> renderer;
    // Set before the first attempt, so a machine without a GL context fails once instead of trying
    // again for each test.
    bool tried = false;
};
// GoogleTest takes ownership of the environment and calls its TearDown after the last test; this
// pointer only gives access to it.
RendererEnvironment* const gEnvironment =
    static_cast<RendererEnvironment*>(::testing::AddGlobalTestEnvironment(new RendererEnvironment));

RenderSystem* SharedRenderer() {
    if (!gEnvironment->tried) {
        gEnvironment->tried = true;
        RenderSystemOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        gEnvironment->renderer = RenderSystem::Create(options);
        GlContext::KeepDriverLoaded();
    }
    return gEnvironment->renderer.get();
}

class ScreenShootTest : public ::testing::Test {
protected:
    // Named after the running test, so tests do not find each other's snapshots.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tb-snapshots-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    World world;
    ScreenShoot* shooter = nullptr;

    void SetUp() override {
        // Skipping here keeps the test body from running, so the tests may use shooter without
        // checking it.
        if (!SharedRenderer()) GTEST_SKIP() << "no headless GL context on this machine";
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(DataFolder::SetPersistent(folder.string()));
        // The same size as the renderer's, which the tests rely on when they pick pixels by kWidth
        // and kHeight.
        Screen::SetSize(kWidth, kHeight);
        GameObject& camObject = world.CreateObject("SnapshotCamera");
        camObject.transform().SetPosition({0, 0, -5});
        auto& cam = camObject.AddComponent<Camera>();
        camObject.SetActive(false);  // SS switches it on
        shooter = &world.CreateObject("Shooter").AddComponent<ScreenShoot>();
        shooter->cam = cam;
    }
    void TearDown() override {
        // Instance is static and outlives the fixture's world, so it is cleared before the next
        // test makes a shooter.
        ScreenShoot::Instance.Reset();
        std::filesystem::remove_all(folder);
    }
    // A toy of one colour on the snapshot layer, and a decoy on another layer.
    GameObject& Toy(const char* name, Color color, const char* shader, float half = 1.f) {
        GameObject& toy = world.CreateObject(name);
        toy.layer = LayerMask::NameToLayer("Object");
        toy.transform().SetLocalScale({2 * half, 2 * half, 0.01f});  // a flat card facing the camera
        toy.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Box());
        auto material = std::make_shared<Material>(shader);
        material->SetColor(color);
        toy.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        return toy;
    }
    // Reads the picture back from disk, so the checks cover encoding and writing as well as
    // drawing. It returns null after a failed load, so callers assert on the result before reading
    // pixels.
    std::shared_ptr<Texture2D> Snapshot(const std::string& name) {
        auto picture = Snapshots::Load(DataFolder::Persistent().PathOf(name + ".png"));
        EXPECT_TRUE(picture) << name;
        return picture;
    }
};

TEST_F(ScreenShootTest, TwoPassGivesTransparentBackgroundAndTheToysColour) {
    Toy("Duck", Color(0.8f, 0.4f, 0.2f, 1), "Toy/Unlit");
    // Larger than the toy and one unit behind it, so it would show around the toy if the camera
    // drew its layer.
    GameObject& decoy = Toy("Decoy", Color(0, 1, 0, 1), "Toy/Unlit", 3.f);
    decoy.layer = Layers::kDefault;
    decoy.transform().SetPosition({0, 0, 1});
    ASSERT_TRUE(shooter->SS("Duck"));
    EXPECT_EQ(shooter->fullPath, folder.string() + "/Duck.png");
    EXPECT_TRUE(shooter->cam->gameObject().activeSelf());
    auto picture = Snapshot("Duck");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), kWidth);
    EXPECT_EQ(picture->height(), kHeight);
    EXPECT_EQ(picture->GetPixel32(1, 1), Color32(0, 0, 0, 0));  // background, decoy left out
    // The toy's colour times 255: 0.8, 0.4 and 0.2 become 204, 102 and 51.
    EXPECT_EQ(picture->GetPixel32(kWidth / 2, kHeight / 2), Color32(204, 102, 51, 255));
}

TEST_F(ScreenShootTest, HalfTransparentGreyKeepsHalfAlphaAndItsColour) {
    Toy("Ghost", Color(0.5f, 0.5f, 0.5f, 0.5f), "Toy/UnlitTransparent");
    ASSERT_TRUE(shooter->SS("Ghost"));
    auto picture = Snapshot("Ghost");
    ASSERT_TRUE(picture);
    Color32 p = picture->GetPixel32(kWidth / 2, kHeight / 2);
    // Over black the card reads about 64 and over white about 191, so alpha is 255 - (191 - 64) =
    // 128, and dividing 64 by that alpha brings the red back to about 128. Rounding in the two
    // passes may shift either by one.
    EXPECT_NEAR(p.a, 128, 1);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.r, p.g);
}

TEST_F(ScreenShootTest, OnePassKeepsWhatTheRendererLeftOverTransparentClear) {
    Toy("Block", Color(0.2f, 0.6f, 1.f, 1), "Toy/Unlit");
    shooter->UseSimple = true;
    ASSERT_TRUE(shooter->SS("Block"));
    auto picture = Snapshot("Block");
    ASSERT_TRUE(picture);
    // The corner shows the clear colour, so its zero alpha comes straight from the clear and not
    // from comparing two passes.
    EXPECT_EQ(picture->GetPixel32(0, 0).a, 0);
    EXPECT_EQ(picture->GetPixel32(kWidth / 2, kHeight / 2), Color32(51, 153, 255, 255));
}

// Drawing only the toy's screen rectangle must not change a byte of the
// file: a turned, lit toy with a part off to one side, in both procedures.
class ScreenShootRegionTest : public ScreenShootTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ScreenShootRegionTest, ToysRectangleGivesTheSameFile) {
    shooter->UseSimple = GetParam();
    GameObject& toy = Toy("Kite", Color(0.9f, 0.5f, 0.3f, 0.8f), "Toy/Lit", 0.4f);
    toy.transform().SetEulerAngles({20, 35, 30});
    // A child away from its parent: a rectangle measured from the toy's own mesh alone would cut
    // it off and change the file.
    GameObject& tail = world.CreateObject("Tail", &toy.transform());
    tail.layer = toy.layer;
    tail.transform().SetPosition({0.7f, -0.9f, 0});
    tail.transform().SetLocalScale(Vec3(0.3f));
    tail.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Box());
    tail.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>("Toy/Lit"));
    shooter->cam->cullingMask = LayerMask::GetMask({"Object"});
    const RectInt region = ScreenShoot::ScreenRegion(*shooter->cam.Get(), toy, kWidth, kHeight);
    // An empty rectangle stands for the whole screen, so a positive width shows that the toy was
    // really bounded.
    EXPECT_GT(region.width, 0);
    // Half the screen is 64 * 128 / 2 = 4096 pixels.
    EXPECT_LT(region.width * region.height, kWidth * kHeight / 2);  // the rectangle is a real saving
    ASSERT_TRUE(shooter->SS("Kite"));
    // Read into memory now, because the second capture writes to the same file name.
    const auto whole = DataFolder::Persistent().ReadAllBytes("Kite.png");
    ASSERT_TRUE(shooter->SS("Kite", &toy));
    const auto cut = DataFolder::Persistent().ReadAllBytes("Kite.png");
    ASSERT_TRUE(whole && cut);
    EXPECT_TRUE(*whole == *cut);
}

INSTANTIATE_TEST_SUITE_P(Procedures, ScreenShootRegionTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "OnePass" : "TwoPass"); });

// A toy partly behind the camera cannot be bounded on the screen: the whole
// screen is drawn.
TEST_F(ScreenShootTest, ToyReachingBehindTheCameraTakesTheWholeScreen) {
    GameObject& toy = Toy("Eel", Color(1, 1, 1, 1), "Toy/Unlit");
    // The card now reaches from about z -10 to 10, past the camera at z -5.
    toy.transform().SetLocalScale({1, 1, 20});
    EXPECT_EQ(ScreenShoot::ScreenRegion(*shooter->cam.Get(), toy, kWidth, kHeight), RectInt{});
}

TEST_F(ScreenShootTest, SecondCaptureOfTheSameToyLeavesOneFileWithTheNewerImage) {
    GameObject& toy = Toy("Frog", Color(1, 0, 0, 1), "Toy/Unlit");
    ASSERT_TRUE(shooter->SS("Frog"));
    toy.GetComponent<MeshRenderer>()->material()->SetColor(Color(0, 0, 1, 1));
    ASSERT_TRUE(shooter->SS("Frog"));
    EXPECT_EQ(Snapshots::List(), std::vector<std::string>{"Frog.png"});
    // Blue proves that the second capture replaced the red one.
    EXPECT_EQ(Snapshot("Frog")->GetPixel32(kWidth / 2, kHeight / 2), Color32(0, 0, 255, 255));
    // A leftover ".tmp" file would mean that a write was not carried through to its final name.
    for (auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ScreenShootTest, FailedWriteLeavesNoFileAndSaysSo) {
    Toy("Bear", Color(1, 1, 0, 1), "Toy/Unlit");
    // The data folder's place is taken by a plain file: nothing can be written there.
    std::filesystem::remove_all(folder);
    // The temporary stream creates the file and closes it at the end of the statement.
    std::ofstream(folder) << "in the way";
    LogCapture log;
    EXPECT_FALSE(shooter->SS("Bear"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Snapshot could not be written: " + shooter->fullPath));
    EXPECT_FALSE(std::filesystem::exists(shooter->fullPath));
    std::filesystem::remove(folder);
}

TEST_F(ScreenShootTest, NameThatLeavesTheFolderIsRefused) {
    Toy("Bear", Color(1, 1, 0, 1), "Toy/Unlit");
    LogCapture log;
    // The first name would land beside the data folder, the second in a subfolder; both are
    // refused.
    EXPECT_FALSE(shooter->SS("../Bear"));
    EXPECT_FALSE(shooter->SS("toys/Bear"));
    EXPECT_EQ(log.Count(LogLevel::Error, "Snapshot of '../Bear' refused: the name is not a plain file name"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "Bear.png"));
}

TEST_F(ScreenShootTest, SecondShooterRemovesItself) {
    Ref<ScreenShoot> second = world.CreateObject("Another").AddComponent<ScreenShoot>();
    // The extra shooter is gone after one tick; the Ref then reads as false, while Instance still
    // holds the first one.
    world.Tick(1.f / 60.f);
    EXPECT_FALSE(second);
    EXPECT_EQ(ScreenShoot::Instance.Get(), shooter);
}

// Needs no renderer, so it runs even where the fixture's tests are skipped.
TEST(SnapshotReader, MissingOrDamagedFilesGiveNoPicture) {
    auto dir = std::filesystem::temp_directory_path() / "tb-snapshot-reader";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(Snapshots::Load((dir / "missing.png").string()), nullptr);
    {
        std::ofstream bad(dir / "bad.png", std::ios::binary);
        bad << "not a png at all";
    }
    // Capturing starts after the missing file was tried, so the single warning counted below
    // belongs to the damaged one.
    LogCapture log;
    EXPECT_EQ(Snapshots::Load((dir / "bad.png").string()), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tb
