#pragma once
// A small main menu for the menu tests: a world with the game's engine
// (silent, no drawing, its files in a fresh folder) on a 1080 x 1920 screen;
// a surviving sound manager with the game's clips; an in-memory preference
// store; and a menu scene ("MainMenu", build index 2) with the controller,
// coin labels, three environments, four pot looks with their buttons, panels
// and a shop.
// Presses go through the real input path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManagerPernix_9.h"
#include "menus/ShopManager.h"
#include "menus/UiManager.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace tb::test {

// Counts how often an object is switched on and off.
class ActivationCounter : public Component {
public:
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class MenuWorldTest : public ::testing::Test {
protected:
    testing::TempFolder data;
    World world;
    EventSystem* events = nullptr;
    Haptics* haptics = nullptr;
    SoundManagerPernix_9* sound = nullptr;
    MemoryPreferenceStore prefs;

    // The menu scene's parts, found again after every load of it.
    struct Menu {
        UiManager* ui = nullptr;
        GameObject* canvas = nullptr;
        GameObject* coinLabel = nullptr;
        GameObject* play = nullptr;
        GameObject* gallery = nullptr;
        GameObject* shopButton = nullptr;
        GameObject* home = nullptr;
        GameObject* toyPanel = nullptr;
        GameObject* toyPlay = nullptr;
        GameObject* earnCoins = nullptr;
        GameObject* noVideo = nullptr;
        GameObject* adPanel = nullptr;
        GameObject* shopPanel = nullptr;
        ShopManager* shop = nullptr;
        GameObject* buy = nullptr;
        std::vector<GameObject*> tabs, tabPanels, tables, potButtons, envButtons;
        std::shared_ptr<Material> potMaterial;
        std::vector<std::shared_ptr<Texture>> potTextures;
    } menu;
    // Set before a load: the menu's shop is left out.
    bool withShop = true;

    void SetUp() override;
    void TearDown() override;

    void Frames(int n = 1);
    // Presses and releases the middle of an interface object (the release in
    // the next frame).
    void Tap(GameObject& object);
    void Press(GameObject& object);
    void Release();
    void LoadMenu();
    // The environments that are on.
    std::vector<GameObject*> ActiveTables() const;
    // A button with an image, under `parent`, centred at `centre` (pixels).
    Button& MakeButton(const std::string& name, GameObject& parent, Vec2 centre, Vec2 size = {160, 120});
    GameObject& MakeChild(const std::string& name, GameObject& parent, bool active);

private:
    void BuildMenu(World& w);
    void FindMenu();
    Vec2 lastPoint_{0.f};
    int savedWidth_ = 0, savedHeight_ = 0;
};

}  // namespace tb::test
