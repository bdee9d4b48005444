#include "crafting/Manager.h"

#include <string>

#include "analytics/FirebaseAnalyticsManager.h"
#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "flow/MenuLayer.h"
#include "menus/ShelfManager.h"
#include "menus/Shelfgenerator.h"
#include "menus/StoredIndex.h"
#include "menus/UiManager.h"
#include "platform/core/Log.h"
#include "platform/core/Tweens.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"

namespace tb {
namespace {

using Sound = SoundManagerPernix_9;

void Play(ClipRef Sound::*slot) {
    if (Sound* sound = Sound::instance.Get()) sound->PlaySingle(sound->*slot);
}
void StopHeldSound() {
    if (Sound* sound = Sound::instance.Get()) {
        sound->StopPlaySingle();
        sound->PlayMusicInLoop(false);
    }
}
void StartBubbles() {
    if (Sound* sound = Sound::instance.Get()) sound->PlayMusicEfxBG2InLoop(sound->bubbles);
}
void Pulse() { vibratoins::Vibrate(); }
void SetActive(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.Get()) o->SetActive(on);
}
void SetActive(GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

// Where the working view puts a picked ingredient: every item of a shelf
// goes to the same place above the pot's mouth.
constexpr Vec3 kShelf1Pour{1.21f, 0.f, -7.5f};
constexpr Vec3 kShelf2Pour{1.4f, -0.55f, -7.17f};
constexpr Vec3 kShelf3Pour{1.27f, -0.54f, -7.19f};
constexpr Vec3 kShelf4Wait{1.09f, -0.79f, -6.95f};
constexpr Vec3 kJugBeside{-1.95f, 1.81f, 3.53f};
// A squishy shelf-1 pour is held the other way round.
constexpr Vec3 kUpright{0, 0, 0};
constexpr Vec3 kSquishyUpright{0, 180, 0};

}  // namespace

// ---- Lifecycle and input ----

void Manager::Awake() {
    if (Instance && Instance.Get() != this) {
        gameObject().world().Destroy(*this);
        return;
    }
    Instance = this;
    Ref<Manager> self = this;
    ShelfManager::picks = [self](int shelf, int index) {
        Manager* m = self.Get();
        if (!m) return;
        void (Manager::*const picks[])(int) = {&Manager::gallary, &Manager::gallary1, &Manager::gallary2,
                                               &Manager::gallary3, &Manager::gallary4};
        if (shelf >= 0 && shelf < int(std::size(picks))) (m->*picks[shelf])(index);
    };
}

void Manager::OnDestroy() {
    if (Instance.Get() != this) return;
    Instance.Reset();
    ShelfManager::picks = nullptr;
}

void Manager::Start() {
    if (!bgAndtable.empty()) SetActive(bgAndtable[size_t(StoredIndex(PrefKeys::kBgIndex, int(bgAndtable.size())))], true);
    if (potmat && !pot.empty()) potmat->SetMainTexture(pot[size_t(StoredIndex(PrefKeys::kPotIndex, int(pot.size())))]);
    if (PlayerPrefs::GetInt(PrefKeys::kHint) == 0) SetActive(indication, true);
    if (GameObject* bar = fillbar.Get())
        if (auto* image = bar->GetComponent<Image>()) fillValue = image->fillAmount();
    // A child who chose Play by mistake can go back until the show starts.
    SetActive(MenuLayer::homeButton, true);
    FirebaseAnalyticsManager::TriggerFirebaseEvent("ToyPlaySceneStarted");
}

bool Manager::InterfaceHoldsPresses() {
    if (UiManager* ui = UiManager::Instance.Get(); ui && ui->isUi) return true;
    EventSystem* events = EventSystem::current();
    return events && events->currentSelectedGameObject();
}

Manager::StepAction Manager::PressAction(int steps) {
    switch (steps) {
        case 1: return StepAction::Jug;
        case 2: return StepAction::Shelf1;
        case 4: return StepAction::Shelf2;
        case 7: return StepAction::Shelf3;
        case 10: return StepAction::Shelf4;
        default: return StepAction::None;
    }
}

Manager::StepAction Manager::ReleaseAction(int steps) {
    const StepAction press = PressAction(steps);
    return press == StepAction::Shelf4 ? StepAction::None : press;
}

void Manager::OnPointerDown() {
    if (InterfaceHoldsPresses()) return;
    switch (PressAction(steps)) {
        case StepAction::Jug: JugPress(); break;
        case StepAction::Shelf1: Shelf1Press(); break;
        case StepAction::Shelf2: Shelf2Press(); break;
        case StepAction::Shelf3: Shelf3Press(); break;
        case StepAction::Shelf4: Shelf4Press(); break;
        case StepAction::None: break;
    }
    if (steps1 == 1) StirPress();
}

void Manager::OnPointerUp() {
    if (steps1 == 1) StirRelease();
    switch (ReleaseAction(steps)) {
        case StepAction::Jug: JugRelease(); break;
        case StepAction::Shelf1: Shelf1Release(); break;
        case StepAction::Shelf2: IngredientRelease(Category() == PLASTICTOYS, kUpright); break;
        case StepAction::Shelf3: IngredientRelease(Category() == PLASTICTOYS, kUpright); break;
        default: break;
    }
}

void Manager::FixedUpdate() {
    if (steps1 == 1 && mouseDragdone) StirStep();
}

ShelfCategori Manager::Category() {
    Shelfgenerator* shelves = Shelfgenerator::Instance.Get();
    return shelves ? shelves->shelfCategori : PLASTICTOYS;
}

// ---- Helpers ----

TweenHandle Manager::Own(TweenHandle tween) { return tween.SetOwner(*this); }

GameObject* Manager::ItemChild(GameObject& item, int index) const {
    if (index < item.transform().childCount()) return &item.transform().GetChild(index)->gameObject();
    Log::Error(item.name + " has no child " + std::to_string(index) + "; that step is skipped");
    return nullptr;
}

GameObject* Manager::Picked(const std::vector<Ref<GameObject>>& shelf) const {
    return i >= 0 && i < int(shelf.size()) ? shelf[size_t(i)].Get() : nullptr;
}

GameObject* Manager::BeginPick(const std::vector<Ref<GameObject>>& shelf, int shelfNumber, int index) {
    if (index < 0 || index >= int(shelf.size()) || !shelf[size_t(index)]) {
        Log::Warning("Pick " + std::to_string(index) + " is outside the " + std::to_string(shelf.size()) +
                     " items of shelf " + std::to_string(shelfNumber) + "; ignored");
        return nullptr;
    }
    return shelf[size_t(index)].Get();
}

void Manager::ButtonsInteractable(bool sticks, bool ingredients) {
    auto set = [](const std::vector<Ref<GameObject>>& group, bool on) {
        for (const Ref<GameObject>& b : group)
            if (GameObject* o = b.Get())
                if (auto* button = o->GetComponent<Button>()) button->interactable = on;
    };
    set(Stickbuttons, sticks);
    for (auto* group : {&buttons, &buttons1, &buttons2, &buttons3, &buttons4}) set(*group, ingredients);
}

void Manager::ParkInBrew(GameObject& object) {
    object.transform().SetParent(Water ? &Water->transform() : nullptr, true);
}

// ---- Picks ----

void Manager::gallary(int index) {
    GameObject* stick = BeginPick(Sticks, 0, index);
    if (!stick) return;
    SetActive(indication, false);
    Play(&Sound::Objectselection);
    Pulse();
    i = index;
    GameManager::sticks = index;
    ButtonsInteractable(false, false);
    SetActive(ItemChild(*stick, 0), true);
    GameObject* rest = MStickPoS.Get();
    if (!rest) {
        Log::Error("The stick has no rest marker");
        return;
    }
    Own(Tweens::LocalRotate(stick->transform(), rest->transform().eulerAngles(), 2));
    Ref<GameObject> picked = stick;
    Own(Tweens::Move(stick->transform(), rest->transform().position(), 1)).OnComplete([this, picked] {
        MStick = picked;
        if (picked) picked->transform().SetParent(nullptr, true);
        if (cmera && CamPos1) {
            Own(Tweens::Move(cmera->transform(), CamPos1->transform().position(), 0.5f));
            Own(Tweens::Rotate(cmera->transform(), CamPos1->transform().eulerAngles(), 0.5f));
        }
        Play(&Sound::ItemSelected);
        Pulse();
        if (!Jug) {
            steps = 1;
            return;
        }
        Own(Tweens::LocalMove(Jug->transform(), kJugBeside, 1)).OnComplete([this] { steps = 1; });
    });
}

void Manager::gallary1(int index) {
    GameObject* item = BeginPick(Objects, 1, index);
    if (!item) return;
    SetActive(indication2, false);
    Play(&Sound::Objectselection);
    Pulse();
    i = index;
    ButtonsInteractable(false, false);
    SetActive(ItemChild(*item, 0), true);
    Ref<GameObject> picked = item;
    Own(Tweens::LocalMove(item->transform(), kShelf1Pour, 1)).SetEase(Ease::InCubic).OnComplete([this, picked] {
        GameObject* cap = picked ? ItemChild(*picked, 1) : nullptr;
        if (!cap) {
            steps = 2;
            return;
        }
        Ref<GameObject> lid = cap;
        Own(Tweens::MoveY(cap->transform(), 4, 1)).OnComplete([this, lid] {
            if (lid) lid->transform().SetParent(nullptr, true);
            steps = 2;
            Play(&Sound::CapRemoved);
            Pulse();
            if (!lid) return;
            Own(Tweens::MoveX(lid->transform(), 10, 1)).OnComplete([lid] {
                if (lid) Destroy(*lid.Get());
            });
        });
    });
}

void Manager::gallary2(int index) {
    GameObject* item = BeginPick(Objects1, 2, index);
    if (!item) return;
    SetActive(indication2, false);
    Pulse();
    Play(&Sound::Objectselection);
    i = index;
    ButtonsInteractable(false, false);
    SetActive(ItemChild(*item, 0), true);
    Ref<GameObject> picked = item;
    if (Category() != PLASTICTOYS) {
        const Vec3 at = ingridiantPos ? ingridiantPos->transform().position() : item->transform().position();
        Own(Tweens::Move(item->transform(), at, 1)).SetEase(Ease::OutCubic).OnComplete([this] { steps = 4; });
        return;
    }
    Own(Tweens::LocalMove(item->transform(), kShelf2Pour, 1)).SetEase(Ease::OutCubic).OnComplete([this, picked] {
        GameObject* cap = picked ? ItemChild(*picked, 3) : nullptr;
        if (!cap) {
            steps = 4;
            return;
        }
        Ref<GameObject> lid = cap;
        Own(Tweens::MoveY(cap->transform(), 4, 1)).OnComplete([this, lid] {
            if (lid) lid->transform().SetParent(nullptr, true);
            steps = 4;
            Play(&Sound::CapRemoved);
            Pulse();
            if (!lid) return;
            Own(Tweens::MoveX(lid->transform(), 10, 1)).OnComplete([lid] {
                if (lid) Destroy(*lid.Get());
            });
        });
    });
}

void Manager::gallary3(int index) {
    GameObject* item = BeginPick(Objects2, 3, index);
    if (!item) return;
    SetActive(indication2, false);
    Pulse();
    Play(&Sound::Objectselection);
    i = index;
    ButtonsInteractable(false, false);
    SetActive(ItemChild(*item, 0), true);
    Ref<GameObject> picked = item;
    Own(Tweens::LocalMove(item->transform(), kShelf3Pour, 1)).SetEase(Ease::InCubic).OnComplete([this, picked] {
        if (Category() != PLASTICTOYS) {
            steps = 7;
            return;
        }
        // The tub opens before it takes a press.
        GameObject* tub = picked ? ItemChild(*picked, 2) : nullptr;
        auto* mesh = tub ? tub->GetComponent<SkinnedMeshRenderer>() : nullptr;
        if (!mesh) {
            if (tub) Log::Error(tub->name + " has no blend-shape mesh; that step is skipped");
            steps = 7;
            return;
        }
        Ref<SkinnedMeshRenderer> lid = mesh;
        Tweens::Float([lid] { return lid ? lid->GetBlendShapeWeight(0) : 0.f; },
                      [lid](float w) {
                          if (lid) lid->SetBlendShapeWeight(0, w);
                      },
                      100, 0.5f, *this)
            .SetEase(ease)
            .OnComplete([this] { steps = 7; });
    });
}

void Manager::gallary4(int index) {
    GameObject* item = BeginPick(Objects3, 4, index);
    if (!item) return;
    SetActive(indication2, false);
    Pulse();
    Play(&Sound::Objectselection);
    i = index;
    ButtonsInteractable(false, false);
    SetActive(ItemChild(*item, 0), true);
    Own(Tweens::LocalMove(item->transform(), kShelf4Wait, 1)).SetEase(Ease::InOutCubic).OnComplete([this] {
        steps = 10;
    });
}

// ---- The ingredient presses and releases ----

// The pour itself: bubbles on, the pour effect shown.
void Manager::Pour(GameObject& item, int pourChild) {
    SetActive(Bulbuly, true);
    StartBubbles();
    SetActive(ItemChild(item, pourChild), true);
}

void Manager::Shelf1Press() {
    GameObject* item = Picked(Objects);
    if (!item) return;
    mouseDown = true;
    if (Sound* sound = Sound::instance.Get()) {
        sound->PlaySingle(sound->sandpuch);
        sound->PlayMusicInLoop(true);
    }
    Pulse();
    const ShelfCategori category = Category();
    const Vec3 tilt = category == SQUISHYTOY ? Vec3(0, 180, -90) : Vec3(0, 0, 90);
    Ref<GameObject> picked = item;
    Own(Tweens::LocalRotate(item->transform(), tilt, 1)).OnComplete([this, picked, category] {
        // A rubber pour runs on even when the press ended during the tilt.
        if ((category != RUBBERTOYS && !mouseDown) || !picked) return;
        Pour(*picked, 1);
        GameObject* sand = Sand.Get();
        if (!sand) {
            Shelf1Poured();
            return;
        }
        TweenHandle grow;
        if (category == PLASTICTOYS) {
            grow = Tweens::Scale(sand->transform(), 0.f, 2);
        } else {
            if (category == RUBBERTOYS) sand->SetActive(false);
            grow = Tweens::Scale(sand->transform(), Vec3(10, 2, 10), 2);
        }
        Own(grow).OnComplete([this] { Shelf1Poured(); });
    });
}

void Manager::Shelf1Poured() {
    // Only the first pour of the phase moves it on.
    if (steps != 2) return;
    steps = 3;
    GameObject* item = Picked(Objects);
    if (!item) return;
    const ShelfCategori category = Category();
    item->transform().SetParent(nullptr, true);
    SetActive(ItemChild(*item, 0), false);
    SetActive(ItemChild(*item, 1), false);
    Pulse();
    Play(&Sound::wheatherDrop);
    SetActive(sandParticles, category != SQUISHYTOY);
    Ref<GameObject> picked = item;
    Own(Tweens::Rotate(item->transform(), category == SQUISHYTOY ? kSquishyUpright : kUpright, 0.5f))
        .OnComplete([this, picked] {
            if (!picked) return;
            Own(Tweens::MoveX(picked->transform(), 10, 1)).OnComplete([this, picked] {
                SetActive(picked, false);
                Ingrediant1Complete();
            });
        });
}

void Manager::Shelf1Release() {
    IngredientRelease(true, Category() == SQUISHYTOY ? kSquishyUpright : kUpright);
}

void Manager::IngredientRelease(bool turnBack, Vec3 restAngles) {
    const std::vector<Ref<GameObject>>* shelf = steps == 2 ? &Objects : steps == 4 ? &Objects1 : &Objects2;
    mouseDown = false;
    StopHeldSound();
    GameObject* item = Picked(*shelf);
    if (item) {
        SetActive(ItemChild(*item, 1), false);
        if (turnBack) Own(Tweens::LocalRotate(item->transform(), restAngles, 1));
    }
    // A paused pour is never resumed: the next press pours afresh.
    if (GameObject* sand = Sand.Get()) Tweens::Pause(*sand);
}

void Manager::Shelf2Press() {
    GameObject* item = Picked(Objects1);
    if (!item) return;
    Pulse();
    mouseDown = true;
    Play(&Sound::ItemSelected);
    Ref<GameObject> picked = item;
    switch (Category()) {
        case PLASTICTOYS:
            Own(Tweens::LocalRotate(item->transform(), Vec3(0, 0, 90), 1)).OnComplete([this, picked] {
                if (!mouseDown || !picked) return;
                Pour(*picked, 1);
                if (!Sand) {
                    Shelf2Poured();
                    return;
                }
                Own(Tweens::Scale(Sand->transform(), Vec3(10, 2, 10), 2)).OnComplete([this] { Shelf2Poured(); });
            });
            break;
        case RUBBERTOYS:
        case SQUISHYTOY:
            steps = 5;
            Drop(*item, LeafPos1, LeafPos, Ease::InBack, Ease::OutBack, false, nullptr);
            break;
    }
}

// A drop in two legs, first to `first`, then to `second` (shrinking on the
// way when asked): shelves 2 and 3 of the rubber and squishy toys, and shelf
// 4. Without `complete` it is the leaf drop of shelf 2, which moves without
// turning; the others turn with each leg and go on when the turn ends.
void Manager::Drop(GameObject& item, const Ref<GameObject>& first, const Ref<GameObject>& second, Ease inCurve,
                   Ease outCurve, bool shrink, void (Manager::*complete)()) {
    Ref<GameObject> picked = item;
    auto secondLeg = [this, picked, second, outCurve, shrink, complete] {
        if (!picked) return;
        Pulse();
        Play(&Sound::ItemSelected);
        Transform& t = picked->transform();
        const Vec3 to = second ? second->transform().position() : t.position();
        TweenHandle move = Own(Tweens::Move(t, to, 1)).SetEase(outCurve);
        if (complete) {
            // Shelves 3 and 4 turn with the move; the turn's end drops it.
            const Vec3 angles = second ? second->transform().eulerAngles() : t.eulerAngles();
            if (shrink) Own(Tweens::Scale(t, 0.1f, 2));
            Own(Tweens::Rotate(t, angles, 1)).OnComplete([this, complete] { (this->*complete)(); });
            return;
        }
        if (Category() == RUBBERTOYS) {
            move.OnComplete([this, picked] {
                SetActive(WeatherParticles, true);
                Pulse();
                Play(&Sound::wheatherDrop);
                if (picked) ParkInBrew(*picked.Get());
                Ingrediant2Complete();
            });
            return;
        }
        const Vec3 size = second ? second->transform().localScale() : t.localScale();
        Own(Tweens::Scale(t, size, 1)).OnComplete([this, picked] {
            SetActive(WeatherParticles, true);
            Pulse();
            Play(&Sound::wheatherDrop);
            GameObject* leaves = picked ? ItemChild(*picked, 2) : nullptr;
            Leafparts = leaves;
            if (picked) SetActive(ItemChild(*picked, 1), false);
            if (leaves) {
                leaves->SetActive(true);
                ParkInBrew(*leaves);
            }
            Ingrediant2Complete();
        });
    };
    const Vec3 to = first ? first->transform().position() : item.transform().position();
    if (!first || !second) Log::Error(item.name + " has no drop marker; it drops where it is");
    TweenHandle move = Own(Tweens::Move(item.transform(), to, 1)).SetEase(inCurve);
    if (!complete) {
        move.OnComplete(secondLeg);
        return;
    }
    const Vec3 angles = first ? first->transform().eulerAngles() : item.transform().eulerAngles();
    Own(Tweens::Rotate(item.transform(), angles, 1)).OnComplete(secondLeg);
}

void Manager::Shelf2Poured() {
    if (steps != 4) return;
    steps = 5;
    GameObject* item = Picked(Objects1);
    if (!item) return;
    item->transform().SetParent(nullptr, true);
    SetActive(ItemChild(*item, 1), false);
    Pulse();
    Play(&Sound::wheatherDrop);
    SetActive(sandParticles, true);
    Ref<GameObject> picked = item;
    Own(Tweens::Rotate(item->transform(), kUpright, 0.5f)).OnComplete([this, picked] {
        if (!picked) return;
        Own(Tweens::MoveX(picked->transform(), 10, 1)).OnComplete([this, picked] {
            SetActive(picked, false);
            Ingrediant2Complete();
        });
    });
}

void Manager::Shelf3Press() {
    GameObject* item = Picked(Objects2);
    if (!item) return;
    mouseDown = true;
    Ref<GameObject> picked = item;
    if (Category() == PLASTICTOYS) {
        Own(Tweens::LocalRotate(item->transform(), Vec3(0, 0, 90), 1)).OnComplete([this, picked] {
            if (!mouseDown || !picked) return;
            Pour(*picked, 1);
            if (!Sand) {
                Shelf3Poured();
                return;
            }
            Own(Tweens::Scale(Sand->transform(), Vec3(10, 2, 10), 2)).OnComplete([this] { Shelf3Poured(); });
        });
        return;
    }
    Pulse();
    Play(&Sound::ItemSelected);
    steps = 8;
    Drop(*item, StarPos, StarPos1, Ease::InBack, Ease::Linear, false, &Manager::StarDropped);
}

void Manager::Shelf3Poured() {
    if (steps != 7) return;
    steps = 8;
    GameObject* item = Picked(Objects2);
    if (!item) return;
    item->transform().SetParent(nullptr, true);
    SetActive(ItemChild(*item, 1), false);
    Pulse();
    Play(&Sound::wheatherDrop);
    SetActive(sandParticles, true);
    Ref<GameObject> picked = item;
    Own(Tweens::Rotate(item->transform(), kUpright, 0.5f)).OnComplete([this, picked] {
        if (!picked) return;
        Own(Tweens::MoveX(picked->transform(), 10, 1)).OnComplete([this, picked] {
            SetActive(picked, false);
            Ingrediant3Complete();
        });
    });
}

void Manager::StarDropped() {
    SetActive(StarParticles, true);
    Pulse();
    Play(&Sound::starSound);
    if (GameObject* item = Picked(Objects2)) ParkInBrew(*item);
    Ingrediant3Complete();
}

void Manager::Shelf4Press() {
    GameObject* item = Picked(Objects3);
    if (!item) return;
    Pulse();
    Play(&Sound::ItemSelected);
    steps = 11;
    Drop(*item, FlowerPos, FlowerPos1, Ease::InBack, Ease::OutCubic, true, &Manager::FlowerDropped);
}

void Manager::FlowerDropped() {
    Pulse();
    Play(&Sound::FlowerDrop);
    SetActive(flowerParticles, true);
    if (GameObject* item = Picked(Objects3)) ParkInBrew(*item);
    Ingrediant4Complete();
}

// ---- The jug, stirring and the show ----
// The jug's pour, the stirring and the toy's show are still to be written;
// until then these moments pass without an effect.

void Manager::JugPress() {}
void Manager::JugRelease() {}
void Manager::StirPress() {}
void Manager::StirRelease() {}
void Manager::StirStep() {}
void Manager::Ingrediant1Complete() {}
void Manager::Ingrediant2Complete() {}
void Manager::Ingrediant3Complete() {}
void Manager::Ingrediant4Complete() {}
void Manager::Ending() {}

// ---- Switches and links ----

void Manager::Sounds() {
    const bool wasOn = GameManager::soundOn;
    GameManager::soundOn = !wasOn;
    Sound* sound = Sound::instance.Get();
    const bool bubbling = Bulbuly && Bulbuly->activeInHierarchy();
    if (!sound || !bubbling) return;
    if (wasOn)
        sound->StopPlayingEfxBG2MusicWithVolume();
    else
        sound->PlayMusicEfxBG2InLoop(sound->bubbles);
}

void Manager::Music() {
    const bool wasOn = GameManager::musicnOn;
    GameManager::musicnOn = !wasOn;
    Sound* sound = Sound::instance.Get();
    if (!sound) return;
    if (wasOn)
        sound->StopPlayingEfxBGMusicWithVolume();
    else
        sound->PlayMusicEfxBGInLoop(sound->BG1);
}

void Manager::Vibrations() { GameManager::vibrationOn = !GameManager::vibrationOn; }

void Manager::privacyPolicy() { Application::OpenURL(privacyPolicyLink); }
void Manager::MoreGames() { Application::OpenURL(moreGamesLink); }
void Manager::RateUs() { Application::OpenURL(rateUsBase + Application::Identifier()); }

}  // namespace tb
