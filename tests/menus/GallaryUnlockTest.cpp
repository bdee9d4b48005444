/*
 * Runs the real main menu over a temporary data folder and checks the toy gallery, the sale of a
 * toy, the recovery of an interrupted sale and the price auction. The fixture points process-wide
 * state (screen size, data folder, preferences, game state) at its own objects and puts it back
 * afterwards. Gallery tests plant their files before OpenMenu, because the entries are expected to
 * be there once the menu has loaded. The recovery tests open no menu and call FinishPendingSale
 * directly on the folder and balance they prepared.
 */
#include "menus/GallaryUnlock.h"

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "app/EngineSetup.h"
#include "menus/Biding.h"
#include "menus/UiManager.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/render/Texture2D.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "state/CoinBalance.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace tb {
namespace {

// A small portrait snapshot, as the cauldron writes them.
std::vector<uint8_t> ToyPng() {
    Texture2D t(6, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 6; ++x) t.SetPixel(x, y, Color{1.f, 0.4f, 0.6f, 1.f});
    return t.EncodeToPNG();
}

// The game's main menu over a data folder with toys planted in it.
class GallaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        GameManager::ResetForLaunch();
        Input::Reset();
        // The old size and folder path must be read before they are replaced below, as TearDown
        // restores them from these members.
        savedWidth = Screen::Width();
        savedHeight = Screen::Height();
        Screen::SetSize(1080, 1920);
        savedFolder = DataFolder::Persistent().Path();
        DataFolder::SetPersistent(data.Path());
        PlayerPrefs::Use(&prefs);
        world.SetFixedFrameTime(1.f / 60.f);
        EngineSetup engine;
        engine.dataFolder = DataFolder(data.Path());
        SetUpEngine(world, std::move(engine));
        RegisterGameScenes(world);
    }
    void TearDown() override {
        // The store is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        PlayerPrefs::Use(nullptr);
        DataFolder::SetPersistent(savedFolder);
        Screen::SetSize(savedWidth, savedHeight);
        Input::Reset();
        GameManager::ResetForLaunch();
        Log::SetEchoToStderr(true);
    }
    void Plant(const std::string& name, std::vector<uint8_t> bytes) {
        // A failed ASSERT in a helper leaves only the helper. The calling test goes on, so later
        // failures may follow from this one.
        ASSERT_TRUE(DataFolder::Persistent().WriteAllBytes(name, bytes));
    }
    void OpenMenu() {
        ASSERT_TRUE(world.LoadSceneNow(Scenes::MainMenu.buildIndex));
        Frames(2);
        gallery = GallaryUnlock::Instance.Get();
        ASSERT_NE(gallery, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
    // An object of the menu by name, on show or not.
    GameObject* Obj(const std::string& name) const {
        // The first match wins. Gallery entries are named after their files, so this also finds an
        // entry by a name such as "Ball.png".
        for (const auto& o : world.objects())
            if (o->name == name) return o.get();
        return nullptr;
    }
    // Lists entries in the order the grid holds them. A missing grid also gives an empty list, so
    // an empty result alone does not prove that the grid exists.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        GameObject* grid = Obj("ToyGrid");
        if (!grid) return names;
        for (int i = 0; i < grid->transform().childCount(); ++i)
            names.push_back(grid->transform().GetChild(i)->gameObject().name);
        return names;
    }
    void Pick(const std::string& file) {
        GameObject* entry = Obj(file);
        ASSERT_NE(entry, nullptr) << file;
        // The button sits on the entry's first child. Its listeners are called directly, so
        // picking needs no touch input and no frame.
        entry->transform().GetChild(0)->gameObject().GetComponent<Button>()->onClick.Invoke();
    }

    // Members are destroyed in reverse order, so the world is gone before the temporary folder it
    // was set up with.
    testing::TempFolder data;
    World world;
    MemoryPreferenceStore prefs;
    GallaryUnlock* gallery = nullptr;
    std::string savedFolder;
    int savedWidth = 0, savedHeight = 0;
};

TEST_F(GallaryTest, EntriesComeInNameOrderAndDamagedFilesAreLeftOutAndLeftAlone) {
    std::vector<uint8_t> good = ToyPng();
    // Planted out of name order, so the sorted list expected below cannot come from the order of
    // writing.
    Plant("Duck.png", good);
    Plant("Ball.png", good);
    Plant("Broken.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    Plant("Empty.png", {});
    // Half of a real PNG begins correctly and then breaks off, which a check of the first bytes
    // alone would not notice.
    Plant("Cut.png", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
    LogCapture log;
    OpenMenu();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Ball.png", "Duck.png"}));
    int warnings = 0;
    // Each matching line adds 1, so the total of 3 stands for one warning per damaged file:
    // Broken, Empty and Cut.
    for (const auto& l : log.Lines()) warnings += l.level == LogLevel::Warning && l.text.starts_with("Gallery: ");
    EXPECT_EQ(warnings, 3);
    for (const char* f : {"Broken.png", "Empty.png", "Cut.png"}) EXPECT_TRUE(DataFolder::Persistent().Exists(f)) << f;
    // The first entry is highlighted, not picked.
    EXPECT_TRUE(Obj("Ball.png")->transform().GetChild(0)->GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(Obj("PlayToyBtn")->activeSelf());
    EXPECT_FALSE(Obj("SellBtn")->activeSelf());
    EXPECT_FALSE(GameManager::ObjName);
}

TEST_F(GallaryTest, ASalePaysOnceRemovesTheToyAndClearsThePick) {
    Plant("Ball.png", ToyPng());
    Plant("Duck.png", ToyPng());
    CoinBalance::Set(40);
    OpenMenu();
    Pick("Duck.png");
    EXPECT_EQ(GameManager::ObjName, "Duck.png");
    EXPECT_TRUE(Obj("SellBtn")->activeSelf());
    LogCapture log;
    gallery->SellToy(350);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Toy sold: Duck.png for 350 coins"));
    // 40 coins plus the price of 350. The folder, grid and buttons are checked without a tick in
    // between, so SellToy must finish its work before it returns.
    EXPECT_EQ(CoinBalance::Get(), 390);
    EXPECT_FALSE(DataFolder::Persistent().Exists("Duck.png"));
    EXPECT_FALSE(DataFolder::Persistent().Exists(GallaryUnlock::kPendingSale));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Ball.png"}));
    EXPECT_FALSE(Obj("PlayToyBtn")->activeSelf());
    EXPECT_FALSE(Obj("SellBtn")->activeSelf());
    EXPECT_EQ(GameManager::ObjName, "");

    gallery->SellToy(100);  // nothing picked: nothing sold, nothing paid
    EXPECT_EQ(CoinBalance::Get(), 390);
    EXPECT_TRUE(DataFolder::Persistent().Exists("Ball.png"));

    // The hint stays hidden while Ball.png is left and appears once the last toy is sold.
    EXPECT_FALSE(Obj("PlayMoreText")->activeSelf());
    Pick("Ball.png");
    gallery->SellToy(300);
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(Obj("PlayMoreText")->activeSelf());
}

// Where a killed sale stopped: what the folder and the balance hold then.
struct CrashCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must differ between cases.
    const char* name;
    std::string record;  // sale.pending as left; empty: none
    bool snapshotLeft;
    // Set against the balance in the record, this tells whether the sale was already paid: with a
    // record of 40 and 350, a balance of 40 still needs the credit and 390 has had it.
    int coinAtLaunch;
    int coinAfter;
    bool snapshotAfter;
};

class PendingSaleTest : public GallaryTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(PendingSaleTest, IsFinishedAtLaunchPayingExactlyOnce) {
    const CrashCase& c = GetParam();
    if (c.snapshotLeft) Plant("Duck.png", ToyPng());
    Plant("Ball.png", ToyPng());
    if (!c.record.empty()) {
        ASSERT_TRUE(DataFolder::Persistent().WriteAllText(GallaryUnlock::kPendingSale, c.record));
    }
    CoinBalance::Set(c.coinAtLaunch);
    GallaryUnlock::FinishPendingSale(DataFolder::Persistent());
    EXPECT_EQ(CoinBalance::Get(), c.coinAfter);
    // Expected in every case: a damaged record is removed too, so it cannot come up again at the
    // next launch.
    EXPECT_FALSE(DataFolder::Persistent().Exists(GallaryUnlock::kPendingSale));
    EXPECT_EQ(DataFolder::Persistent().Exists("Duck.png"), c.snapshotAfter);
    EXPECT_TRUE(DataFolder::Persistent().Exists("Ball.png"));
}

// A record holds the file name, the balance before the sale and the price, one per line. The first
// three cases stop a sale ever later and must all end at 390 without Duck.png. The others have a
// balance that is no number, no price line, or a name that leads out of the data folder, and must
// leave 40 coins and the toy.
INSTANTIATE_TEST_SUITE_P(
    CrashPoints, PendingSaleTest,
    // A damaged record sells nothing: the toy stays and nothing is paid.
    ::testing::Values(CrashCase{"BeforeTheCredit", "Duck.png\n40\n350\n", true, 40, 390, false},
                      CrashCase{"AfterTheCredit", "Duck.png\n40\n350\n", true, 390, 390, false},
                      CrashCase{"AfterTheSnapshotWent", "Duck.png\n40\n350\n", false, 390, 390, false},
                      CrashCase{"Malformed", "Duck.png\nforty\n350\n", true, 40, 40, true},
                      CrashCase{"Truncated", "Duck.png\n40", true, 40, 40, true},
                      CrashCase{"ClimbsOut", "../Duck.png\n40\n350\n", true, 40, 40, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AuctionCase {
    int maxReward;
};
class AuctionTest : public GallaryTest, public ::testing::WithParamInterface<AuctionCase> {};

TEST_P(AuctionTest, CountsUpFromZeroAndStopsOnAPriceWithinItsBounds) {
    OpenMenu();
    GameObject* button = Obj("EarnCoinsVideoBtn");
    ASSERT_NE(button, nullptr);
    Biding* auction = button->GetComponent<Biding>();
    // Has to be set before the panel is shown, since showing it starts the auction.
    auction->maxReward = GetParam().maxReward;
    GameObject* panel = Obj("EarnCoinsPanel");
    ASSERT_NE(panel, nullptr);
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // Seeding before the panel opens ties each round's price to its seed, and hiding the panel
        // at the end lets the next round start afresh.
        Random::Seed(seed);
        panel->SetActive(true);
        EXPECT_FALSE(button->GetComponent<Button>()->interactable);
        Frames(1);
        const std::string first = auction->text->text;
        // With the frame above this makes 131 frames, a little over two seconds, by which time the
        // count must have stopped.
        Frames(130);
        // The price lies from maxReward - 200 up to but not including maxReward: 300 to 499 for a
        // maximum of 500.
        EXPECT_GE(auction->rewardPrice, GetParam().maxReward - 200);
        EXPECT_LT(auction->rewardPrice, GetParam().maxReward);
        EXPECT_EQ(auction->text->text, std::to_string(auction->rewardPrice));
        // Only the maximum of 215 can give a price of 20 or less, as its range starts at 15. For
        // those prices the first text is not checked.
        if (auction->rewardPrice > 20) {
            EXPECT_EQ(first, "0");
        }
        EXPECT_TRUE(button->GetComponent<Button>()->interactable);
        panel->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, AuctionTest, ::testing::Values(AuctionCase{500}, AuctionCase{300}, AuctionCase{215}));

}  // namespace
}  // namespace tb
