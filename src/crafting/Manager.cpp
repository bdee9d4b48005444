/*
 * Runs one brew in the play scene, from choosing a stick to showing the finished toy. A shelf
 * button arrives through ShelfManager::picks at a gallary method, which moves the item to the pot
 * and sets `steps` to the value at which a press is accepted. The press pours or drops the item;
 * its completion sends shelf `a` away and slides the stick in, after which `steps1` = 1 opens
 * stirring. A full bar runs mixingcompletetion, which brings shelf `b`. After the fourth
 * ingredient the stick's rest marker is switched on, and contact with it leads to Ending and the
 * load of the next scene. Tweens and routines carry nearly all of this, so the order of their
 * callbacks is the order of the game.
 */
#include "crafting/Manager.h"

#include <optional>
#include <string>

#include "ads/ParentGate.h"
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
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"
#include "state/SceneList.h"
#include "state/ScreenShoot.h"

namespace tb {
namespace {

using Sound = SoundManagerPernix_9;

// Takes the slot as a member pointer, so it is read only once the sound manager is known to exist.
// All these sounds share the one effects channel: a different clip replaces the one playing.
void Play(ClipRef Sound::*slot) {
    if (Sound* sound = Sound::instance.Get()) sound->PlaySingle(sound->*slot);
}
// Ends the effects that are looped while a press is held: `sandpuch`, `Pouring` and `mixing`.
void StopHeldSound() {
    if (Sound* sound = Sound::instance.Get()) {
        sound->StopPlaySingle();
        sound->PlayMusicInLoop(false);
    }
}
// Uses the second background channel, so the bubbling goes on under the effects and the scene
// music.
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
// These places are given to LocalMove, so they are relative to the parent of the moved object, not
// to the world.
constexpr Vec3 kShelf2Pour{1.4f, -0.55f, -7.17f};
constexpr Vec3 kShelf3Pour{1.27f, -0.54f, -7.19f};
constexpr Vec3 kShelf4Wait{1.09f, -0.79f, -6.95f};
constexpr Vec3 kJugBeside{-1.95f, 1.81f, 3.53f};
// A squishy shelf-1 pour is held the other way round.
constexpr Vec3 kUpright{0, 0, 0};
// The half turn about y matches the squishy tilt in Shelf1Press, (0, 180, -90), so standing the
// item up only undoes the -90 about z.
constexpr Vec3 kSquishyUpright{0, 180, 0};

}  // namespace

// ---- Lifecycle and input ----

void Manager::Awake() {
    // A duplicate leaves before it registers anything, so the pick callback stays with the first
    // instance.
    if (Instance && Instance.Get() != this) {
        gameObject().world().Destroy(*this);
        return;
    }
    Instance = this;
    RegisterOperation("desolv", [this] { desolv(); });
    RegisterOperation("desolve", [this] { desolve(); });
    RegisterOperation("desolve1", [this] { desolve1(); });
    RegisterOperation("desolve2", [this] { desolve2(); });
    RegisterOperation("Ending", [this] { Ending(); });
    Ref<Manager> self = this;
    // The callback is static and can be called after this object is gone, so it holds a Ref and
    // tests it instead of capturing `this`.
    ShelfManager::picks = [self](int shelf, int index) {
        Manager* m = self.Get();
        if (!m) return;
        // The shelf number is the position in this table: shelf 2 with index 3 calls gallary2(3).
        // A number outside 0 to 4 is ignored.
        void (Manager::*const picks[])(int) = {&Manager::gallary, &Manager::gallary1, &Manager::gallary2,
                                               &Manager::gallary3, &Manager::gallary4};
        if (shelf >= 0 && shelf < int(std::size(picks))) (m->*picks[shelf])(index);
    };
}

void Manager::OnDestroy() {
    // A duplicate removed in Awake also comes through here; it must not clear the first instance's
    // callback.
    if (Instance.Get() != this) return;
    Instance.Reset();
    ShelfManager::picks = nullptr;
}

void Manager::Start() {
    // The list is tested for empty first, since no index into an empty list is valid.
    if (!bgAndtable.empty()) SetActive(bgAndtable[size_t(StoredIndex(PrefKeys::kBgIndex, int(bgAndtable.size())))], true);
    if (potmat && !pot.empty()) potmat->SetMainTexture(pot[size_t(StoredIndex(PrefKeys::kPotIndex, int(pot.size())))]);
    // A stored value of 0 means that hints are shown; the later shelf hints test the same key.
    if (PlayerPrefs::GetInt(PrefKeys::kHint) == 0) SetActive(indication, true);
    // The first stirring counts on from the fill the scene gave the bar. Later ones start from 0,
    // set when a stirring ends.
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

// The values left out are the busy ones. While `steps` is 3, 5 or 8, for example, an item is
// pouring out, dropping or leaving, and a press does nothing.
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
    // Shelf 4 is a single tap with nothing held, so letting go has nothing to stop or turn back.
    return press == StepAction::Shelf4 ? StepAction::None : press;
}

void Manager::OnPointerDown() {
    // Only presses are held back by the interface. Releases are not, so a press that began in the
    // scene can still end after a panel opens.
    if (InterfaceHoldsPresses()) return;
    switch (PressAction(steps)) {
        case StepAction::Jug: JugPress(); break;
        case StepAction::Shelf1: Shelf1Press(); break;
        case StepAction::Shelf2: Shelf2Press(); break;
        case StepAction::Shelf3: Shelf3Press(); break;
        case StepAction::Shelf4: Shelf4Press(); break;
        case StepAction::None: break;
    }
    // While stirring is open `steps` is 3, 6, 9 or 12, none of which has a press action, so a
    // press then stirs and does nothing else.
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
    // Stirring advances by fixed steps rather than by frames, so the time it takes does not depend
    // on the frame rate.
    if (steps1 == 1 && mouseDragdone) StirStep();
}

ShelfCategori Manager::Category() {
    Shelfgenerator* shelves = Shelfgenerator::Instance.Get();
    // Without a shelf generator the brew runs by the plastic rules.
    return shelves ? shelves->shelfCategori : PLASTICTOYS;
}

// ---- Helpers ----

TweenHandle Manager::Own(TweenHandle tween) { return tween.SetOwner(*this); }

// The parts of an item are found by their position among its children, so reordering them in the
// scene changes which part a step shows. A missing child is logged and returned as null, which
// SetActive accepts.
GameObject* Manager::ItemChild(GameObject& item, int index) const {
    if (index < item.transform().childCount()) return &item.transform().GetChild(index)->gameObject();
    Log::Error(item.name + " has no child " + std::to_string(index) + "; that step is skipped");
    return nullptr;
}

// `i` is shared by all shelves and overwritten by each pick. The caller has to pass the shelf of
// the latest pick, or it gets another shelf's item at that index.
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

// Each pick calls this with false for both groups, so a second pick cannot start during the first.
// OnCompletion5 turns on the buttons of shelf 1, and mixingcompletetion those of the shelves after
// it.
void Manager::ButtonsInteractable(bool sticks, bool ingredients) {
    auto set = [](const std::vector<Ref<GameObject>>& group, bool on) {
        for (const Ref<GameObject>& b : group)
            if (GameObject* o = b.Get())
                if (auto* button = o->GetComponent<Button>()) button->interactable = on;
    };
    set(Stickbuttons, sticks);
    for (auto* group : {&buttons, &buttons1, &buttons2, &buttons3, &buttons4}) set(*group, ingredients);
}

// As a child of the water the object moves and scales with it. Without water it is left with no
// parent.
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
    // Kept apart from `i`, which the next pick overwrites.
    GameManager::sticks = index;
    ButtonsInteractable(false, false);
    SetActive(ItemChild(*stick, 0), true);
    GameObject* rest = MStickPoS.Get();
    if (!rest) {
        // Without the marker the run stops here: MStick stays unset and the jug is not offered.
        Log::Error("The stick has no rest marker");
        return;
    }
    Own(Tweens::LocalRotate(stick->transform(), rest->transform().eulerAngles(), 2));
    // The tween ends a second later, when the object may be gone, so the callback holds a Ref and
    // tests it. The other callbacks that touch an item do the same.
    Ref<GameObject> picked = stick;
    Own(Tweens::Move(stick->transform(), rest->transform().position(), 1)).OnComplete([this, picked] {
        MStick = picked;
        // Freed from its parent so that the shelf's later flight and hiding cannot take the stick
        // along.
        if (picked) picked->transform().SetParent(nullptr, true);
        if (cmera && CamPos1) {
            Own(Tweens::Move(cmera->transform(), CamPos1->transform().position(), 0.5f));
            Own(Tweens::Rotate(cmera->transform(), CamPos1->transform().eulerAngles(), 0.5f));
        }
        Play(&Sound::ItemSelected);
        Pulse();
        // Without a jug the step opens all the same, since the water can still be grown.
        if (!Jug) {
            JugReady();
            return;
        }
        Own(Tweens::LocalMove(Jug->transform(), kJugBeside, 1)).OnComplete([this] { JugReady(); });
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
        // The cap is child 1 here. Once TakeOffCap frees it, the later children move down one
        // place, so the part that was child 2 is the child 1 that Shelf1Press shows as the pour.
        TakeOffCap(picked ? ItemChild(*picked, 1) : nullptr, 2);
    });
}

// A bottle's cap rises, is let go and flies off; the pour may start once it
// is up (`steps` = `ready`). Without a cap the pour may start at once.
void Manager::TakeOffCap(GameObject* cap, int ready) {
    if (!cap) {
        steps = ready;
        return;
    }
    Ref<GameObject> lid = cap;
    Own(Tweens::MoveY(cap->transform(), 4, 1)).OnComplete([this, lid, ready] {
        // Must come before `steps` is set: the press that `steps` allows looks up the pour by
        // child number, and the cap must no longer count among the children.
        if (lid) lid->transform().SetParent(nullptr, true);
        steps = ready;
        Play(&Sound::CapRemoved);
        Pulse();
        if (!lid) return;
        Own(Tweens::MoveX(lid->transform(), 10, 1)).OnComplete([lid] {
            if (lid) Destroy(*lid.Get());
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
    // Rubber and squishy items have no cap to take off, so arrival alone opens the press. Without
    // the marker the item is tweened to where it already is, which still takes the second and
    // still sets `steps`.
    if (Category() != PLASTICTOYS) {
        const Vec3 at = ingridiantPos ? ingridiantPos->transform().position() : item->transform().position();
        Own(Tweens::Move(item->transform(), at, 1)).SetEase(Ease::OutCubic).OnComplete([this] { steps = 4; });
        return;
    }
    Own(Tweens::LocalMove(item->transform(), kShelf2Pour, 1)).SetEase(Ease::OutCubic).OnComplete([this, picked] {
        // The cap is child 3 here, behind the parts used later, so taking it away leaves the
        // numbers of children 0 to 2 as they were.
        TakeOffCap(picked ? ItemChild(*picked, 3) : nullptr, 4);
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
        // A rubber or squishy item is dropped rather than poured, so it has nothing to open.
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
        // The tween reads its start from the mesh, so the opening runs from the lid's present
        // weight to 100.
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

// Starts a pour that has to be held: the item tilts for 1 second, then the sand changes for 2, so
// Shelf1Poured comes after about 3 seconds. A release before that goes to IngredientRelease, which
// clears `mouseDown` and pauses the sand.
void Manager::Shelf1Press() {
    GameObject* item = Picked(Objects);
    if (!item) return;
    mouseDown = true;
    if (Sound* sound = Sound::instance.Get()) {
        sound->PlaySingle(sound->sandpuch);
        // Has to follow PlaySingle, which turns the loop off when it starts a clip.
        sound->PlayMusicInLoop(true);
    }
    Pulse();
    const ShelfCategori category = Category();
    // The squishy item faces the other way, so its tilt about z is negative to tip it to the
    // matching side.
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
        // The plastic pour shrinks the sand to nothing, while the other two bring it to its full
        // spread. In each case the end of the 2 seconds is what finishes the pour.
        if (category == PLASTICTOYS) {
            grow = Tweens::Scale(sand->transform(), 0.f, 2);
        } else {
            // The rubber pour shows no sand. The growth is still started on it, because its end is
            // what calls Shelf1Poured.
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
    // The item leaves by itself, so it must not hang under the shelf that is about to fly off.
    item->transform().SetParent(nullptr, true);
    SetActive(ItemChild(*item, 0), false);
    // Child 1 is the pour effect by now, as the cap that held that number was freed in TakeOffCap.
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

// Ends a held pour on shelves 1 to 3. `turnBack` is false for rubber and squishy items on shelves
// 2 and 3, which are dropped without being tilted.
void Manager::IngredientRelease(bool turnBack, Vec3 restAngles) {
    // ReleaseAction lets only 2, 4 and 7 through to here, so the last case stands for shelf 3. A
    // finished pour has already moved `steps` on, and its release does not arrive.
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
                // The tilt takes a second, and a release in that time has already turned the item
                // back, so the pour must not start.
                if (!mouseDown || !picked) return;
                Pour(*picked, 1);
                if (!Sand) {
                    // Without sand there is no growth to wait for, so the pour counts as done at
                    // once and the run can go on.
                    Shelf2Poured();
                    return;
                }
                Own(Tweens::Scale(Sand->transform(), Vec3(10, 2, 10), 2)).OnComplete([this] { Shelf2Poured(); });
            });
            break;
        case RUBBERTOYS:
        case SQUISHYTOY:
            // Set before the drop starts, so that a second press cannot drop the same item again;
            // the release that follows finds no action either.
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
    // Runs long after Drop has returned, so everything it needs is captured by value, including a
    // copy of the `second` reference.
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
            // The shrink takes 2 seconds and the turn 1, so `complete` runs halfway through and
            // the item goes on shrinking in the brew.
            if (shrink) Own(Tweens::Scale(t, 0.1f, 2));
            Own(Tweens::Rotate(t, angles, 1)).OnComplete([this, complete] { (this->*complete)(); });
            return;
        }
        // The rubber item keeps its size, so the end of the move is the landing. The squishy item
        // also takes on the marker's scale, and the end of that scaling counts instead.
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
            // Child 1 is hidden and child 2 shown in its place. Child 2 is remembered in
            // Leafparts, because desolve has to find it five seconds later.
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
    // A missing marker is replaced by the item's own position. The tweens then go nowhere but
    // still end, so the phase completes.
    const Vec3 to = first ? first->transform().position() : item.transform().position();
    if (!first || !second) Log::Error(item.name + " has no drop marker; it drops where it is");
    TweenHandle move = Own(Tweens::Move(item.transform(), to, 1)).SetEase(inCurve);
    if (!complete) {
        move.OnComplete(secondLeg);
        return;
    }
    const Vec3 angles = first ? first->transform().eulerAngles() : item.transform().eulerAngles();
    // Move and turn both take a second; only the turn carries the callback, so the second leg
    // starts once.
    Own(Tweens::Rotate(item.transform(), angles, 1)).OnComplete(secondLeg);
}

// A pour that has run its course, once (while `steps` is still `pouring`):
// the item stands up and leaves to the right, then the phase completes.
void Manager::FinishPour(const std::vector<Ref<GameObject>>& shelf, int pouring, void (Manager::*complete)()) {
    if (steps != pouring) return;
    // For a pour begun at 4 this gives 5, and for 7 it gives 8: the same busy values that the
    // tapped drops use. `complete` then sets 6 or 9.
    steps = pouring + 1;
    GameObject* item = Picked(shelf);
    if (!item) return;
    // Let go before `complete` sends the shelf away, so that the item makes its own exit.
    item->transform().SetParent(nullptr, true);
    SetActive(ItemChild(*item, 1), false);
    Pulse();
    Play(&Sound::wheatherDrop);
    SetActive(sandParticles, true);
    Ref<GameObject> picked = item;
    Own(Tweens::Rotate(item->transform(), kUpright, 0.5f)).OnComplete([this, picked, complete] {
        if (!picked) return;
        Own(Tweens::MoveX(picked->transform(), 10, 1)).OnComplete([this, picked, complete] {
            SetActive(picked, false);
            (this->*complete)();
        });
    });
}

void Manager::Shelf2Poured() {
    FinishPour(Objects1, 4, &Manager::Ingrediant2Complete);
}

void Manager::Shelf3Press() {
    GameObject* item = Picked(Objects2);
    if (!item) return;
    mouseDown = true;
    Ref<GameObject> picked = item;
    // Only the plastic item is poured by holding. The others need one tap, after which the two
    // legs of Drop run by themselves.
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
    // Closes the step before the drop begins, so a second tap finds no action.
    steps = 8;
    Drop(*item, StarPos, StarPos1, Ease::InBack, Ease::Linear, false, &Manager::StarDropped);
}

void Manager::Shelf3Poured() {
    FinishPour(Objects2, 7, &Manager::Ingrediant3Complete);
}

void Manager::StarDropped() {
    SetActive(StarParticles, true);
    Pulse();
    Play(&Sound::starSound);
    // Moved under the water before the completion starts the snap, since a child of the shelf
    // would be hidden along with it.
    if (GameObject* item = Picked(Objects2)) ParkInBrew(*item);
    Ingrediant3Complete();
}

void Manager::Shelf4Press() {
    GameObject* item = Picked(Objects3);
    if (!item) return;
    Pulse();
    Play(&Sound::ItemSelected);
    steps = 11;
    // The only drop that shrinks on its way, down to a tenth. FlowerDropped runs when the second
    // turn ends.
    Drop(*item, FlowerPos, FlowerPos1, Ease::InBack, Ease::OutCubic, true, &Manager::FlowerDropped);
}

void Manager::FlowerDropped() {
    Pulse();
    Play(&Sound::FlowerDrop);
    SetActive(flowerParticles, true);
    if (GameObject* item = Picked(Objects3)) ParkInBrew(*item);
    Ingrediant4Complete();
}

// ---- The jug ----

SkinnedMeshRenderer* Manager::JugMesh() const {
    GameObject* jug = Jug.Get();
    GameObject* body = jug ? ItemChild(*jug, 0) : nullptr;
    auto* mesh = body ? body->GetComponent<SkinnedMeshRenderer>() : nullptr;
    if (body && !mesh) Log::Error(body->name + " has no blend-shape mesh; that step is skipped");
    return mesh;
}

// Nothing about the jug says it must be held: the hint shows it until the
// first press and after every release that leaves water in it.
void Manager::JugReady() {
    steps = 1;
    SetActive(jugHint, true);
}

void Manager::JugPress() {
    SetActive(jugHint, false);
    if (Jug) Own(Tweens::LocalRotate(Jug->transform(), Vec3(-47.404f, 2.742f, -75.536f), 0.5f));
    // Set before the bend starts: OnCompletion2 and OnCompletion4 go on only while it is true.
    mouseDown = true;
    BlendInn();
}

void Manager::BlendInn() {
    // The weights are read back from the mesh as the start values of the two tweens. The tweens
    // change only the members; OnUpdate1 and OnUpdate2 copy those to the mesh.
    if (SkinnedMeshRenderer* mesh = JugMesh()) {
        mesh->SetBlendShapeWeight(0, 100);
        blendShapeWeight = mesh->GetBlendShapeWeight(0);
        blendShapeWeight1 = mesh->GetBlendShapeWeight(1);
    }
    // Both tweens take `blendInSpeed` seconds, but only this one has a completion, so the pour
    // starts once per press.
    Tweens::Float([this] { return blendShapeWeight; }, [this](float w) { blendShapeWeight = w; },
                  float(blendInComValue), blendInSpeed, *this)
        .SetEase(ease)
        .OnUpdate([this] { OnUpdate1(); })
        .OnComplete([this] { OnCompletion2(); });
    Tweens::Float([this] { return blendShapeWeight1; }, [this](float w) { blendShapeWeight1 = w; },
                  float(blendInComValue1), blendInSpeed, *this)
        .SetEase(ease)
        .OnUpdate([this] { OnUpdate2(); });
}

// Brings the jug back from wherever the bend had got to, by reading the mesh's current weights
// first. It keeps its own pair of members, so it does not overwrite the values the bend-in tweens
// work on.
void Manager::BlendOut() {
    if (SkinnedMeshRenderer* mesh = JugMesh()) {
        blendOUtShapeWeight = mesh->GetBlendShapeWeight(0);
        blendOUtShapeWeight1 = mesh->GetBlendShapeWeight(1);
    }
    Tweens::Float([this] { return blendOUtShapeWeight; }, [this](float w) { blendOUtShapeWeight = w; },
                  float(blendOutComValue), blendInSpeed, *this)
        .SetEase(ease)
        .OnUpdate([this] { OnOUtUpdate1(); });
    Tweens::Float([this] { return blendOUtShapeWeight1; }, [this](float w) { blendOUtShapeWeight1 = w; },
                  float(blendOutComValue1), blendInSpeed, *this)
        .SetEase(ease)
        .OnUpdate([this] { OnOUtUpdate2(); });
}

// The update calls run every frame of a tween: a missing mesh is reported
// once, when the tween starts, not here.
void Manager::OnUpdate1() {
    if (GameObject* jug = Jug.Get(); jug && jug->transform().childCount() > 0)
        if (auto* mesh = jug->transform().GetChild(0)->gameObject().GetComponent<SkinnedMeshRenderer>())
            mesh->SetBlendShapeWeight(0, blendShapeWeight);
}
void Manager::OnUpdate2() {
    if (GameObject* jug = Jug.Get(); jug && jug->transform().childCount() > 0)
        if (auto* mesh = jug->transform().GetChild(0)->gameObject().GetComponent<SkinnedMeshRenderer>())
            mesh->SetBlendShapeWeight(1, blendShapeWeight1);
}
void Manager::OnOUtUpdate1() {
    if (GameObject* jug = Jug.Get(); jug && jug->transform().childCount() > 0)
        if (auto* mesh = jug->transform().GetChild(0)->gameObject().GetComponent<SkinnedMeshRenderer>())
            mesh->SetBlendShapeWeight(0, blendOUtShapeWeight);
}
void Manager::OnOUtUpdate2() {
    if (GameObject* jug = Jug.Get(); jug && jug->transform().childCount() > 0)
        if (auto* mesh = jug->transform().GetChild(0)->gameObject().GetComponent<SkinnedMeshRenderer>())
            mesh->SetBlendShapeWeight(1, blendOUtShapeWeight1);
}

void Manager::OnCompletion2() {
    // A bend that ends after the release pours nothing.
    if (!mouseDown) return;
    if (GameObject* stream = Jug ? ItemChild(*Jug.Get(), 1) : nullptr) {
        stream->SetActive(true);
        if (auto* particles = stream->GetComponent<ParticleSystem>()) particles->Play();
    }
    if (Sound* sound = Sound::instance.Get()) {
        sound->PlaySingle(sound->Pouring);
        sound->PlayMusicInLoop(true);
    }
    Pulse();
    if (!Water) {
        OnCompletion4();
        return;
    }
    // The water needs 5 seconds of holding after the bend. A release pauses this growth, and the
    // next press starts a new one from the size reached, again over the full 5 seconds.
    Own(Tweens::Scale(Water->transform(), Vec3(15.3f, 3.04f, 15.3f), 5)).OnComplete([this] { OnCompletion4(); });
}

void Manager::OnCompletion4() {
    // Two growths in a row (a second press while the first still ran) empty
    // the jug once.
    if (!mouseDown || !OneTimeDo) return;
    // Snap sets this flag again once the hand has done its move.
    OneTimeDo = false;
    // With `steps` at 0 the coming release is not passed to JugRelease, which would show the hint
    // again and turn the jug while it leaves.
    steps = 0;
    SetActive(jugHint, false);
    BlendOut();
    StopHeldSound();
    GameObject* jug = Jug.Get();
    if (GameObject* stream = jug ? ItemChild(*jug, 1) : nullptr) {
        stream->SetActive(false);
        if (auto* particles = stream->GetComponent<ParticleSystem>()) particles->Stop();
    }
    Pulse();
    Play(&Sound::ItemSelected);
    if (!jug) {
        OnCompletion5();
        return;
    }
    Own(Tweens::LocalRotate(jug->transform(), Vec3(0, 3.496f, 0), 0.5f));
    Own(Tweens::MoveX(jug->transform(), 5, 1)).OnComplete([this] { OnCompletion5(); });
}

void Manager::OnCompletion5() {
    // Set before Snap, because the transition reads `a` and `b` only later: the sticks' shelf 0
    // leaves and shelf 1 comes. No stirring lies between these two, so GallaryTransition1 brings
    // the next shelf itself.
    a = 0;
    b = 1;
    Snap(0.8f, &Manager::GallaryTransition1);
    SetActive(Jug, false);
    for (const Ref<GameObject>& ref : buttons)
        if (GameObject* o = ref.Get())
            if (auto* button = o->GetComponent<Button>()) button->interactable = true;
}

void Manager::JugRelease() {
    // Stops what is still on its way: a bend or a growth that ends after this finds the flag false
    // and returns.
    mouseDown = false;
    SetActive(jugHint, true);
    if (GameObject* jug = Jug.Get()) {
        SetActive(ItemChild(*jug, 1), false);
        Own(Tweens::LocalRotate(jug->transform(), Vec3(0, 2.742f, 0), 0.5f));
    }
    StopHeldSound();
    // The water grows only while held: the next press grows it afresh.
    if (GameObject* water = Water.Get()) Tweens::Pause(*water);
    BlendOut();
}

// ---- Completions and the stick's slide ----

void Manager::Ingrediant1Complete() {
    if (!Magic) return;
    // Lets shelf 1 complete only once, so the stick is not sent to stir twice.
    Magic = false;
    a = 1;
    b = 2;
    MagicSnap();
    StickStirring();
    // Called by the name registered in Awake, so the two strings must match. The delay leaves the
    // sand in view for 5 seconds before it starts to shrink.
    Invoke("desolv", 5);
}

void Manager::Ingrediant2Complete() {
    // Moves from the busy 5 to 6, which also has no press action; only arrival of the next pick
    // sets 7.
    steps = 6;
    a = 2;
    b = 3;
    MagicSnap();
    StickStirring();
    Invoke("desolve", 5);
}

void Manager::Ingrediant3Complete() {
    steps = 9;
    a = 3;
    b = 4;
    MagicSnap();
    Log::Info("startStiring2");
    StickStirring();
    Invoke("desolve1", 5);
}

void Manager::Ingrediant4Complete() {
    steps = 12;
    a = 4;
    // One past the last shelf, 4: mixingcompletetion sees it and brings no further shelf.
    b = 5;
    Snap(0.8f, &Manager::GallaryTransition2);
    Log::Info("startStiring3");
    StickStirring();
    Invoke("desolve2", 5);
}

// Does nothing if either object is missing and reports no end, so callers that need the move
// finished wait for its seconds themselves.
void Manager::MoveAndTurnTo(const Ref<GameObject>& object, const Ref<GameObject>& marker, float seconds) {
    if (!object || !marker) return;
    Own(Tweens::Move(object->transform(), marker->transform().position(), seconds));
    Own(Tweens::Rotate(object->transform(), marker->transform().eulerAngles(), seconds));
}

void Manager::moveCam() { MoveAndTurnTo(cmera, CamPosZoom, 0.5f); }

// Slides the stick into the pot in two moves of 0.5 seconds. With the 2 seconds in ZoomCamToPot,
// stirring opens about 3 seconds after the ingredient is in.
void Manager::StickStirring() {
    GameObject* stick = MStick.Get();
    if (!stick || !MStickPoS1 || !MStickPoS2) {
        Log::Error("The stick or its slide markers are missing; stirring opens without the slide");
        StartRoutine(ZoomCamToPot());
        return;
    }
    Own(Tweens::Move(stick->transform(), MStickPoS1->transform().position(), 0.5f))
        .SetEase(Ease::Linear)
        .OnComplete([this] {
            GameObject* s = MStick.Get();
            if (!s || !MStickPoS2) return;
            Own(Tweens::Rotate(s->transform(), MStickPoS2->transform().eulerAngles(), 0.5f));
            Own(Tweens::Move(s->transform(), MStickPoS2->transform().position(), 0.5f))
                .SetEase(Ease::Linear)
                .OnComplete([this] {
                    StartRoutine(ZoomCamToPot());
                    // The stick hangs under the pivot that StirStep turns, which is what makes it
                    // circle. This happens before the routine's wait is over, so before a press
                    // can stir.
                    if (MStick) MStick->transform().SetParent(StickParent ? &StickParent->transform() : nullptr, true);
                });
        });
}

Routine Manager::ZoomCamToPot() {
    co_await Seconds(2);
    // From here on presses and releases count as stirring, until mixingcompletetion sets 2.
    steps1 = 1;
    moveCam();
    SetActive(Indication, true);
}

// ---- Stirring ----

void Manager::SetBar(float fill) const {
    if (GameObject* bar = fillbar.Get())
        if (auto* image = bar->GetComponent<Image>()) image->SetFillAmount(fill);
}

namespace {
// The bar's image sits inside a panel, and the panel is what is shown and hidden. The result is
// null if the bar is missing or has no parent.
GameObject* BarPanel(const Ref<GameObject>& fillbar) {
    Transform* parent = fillbar ? fillbar->transform().parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}
}  // namespace

void Manager::StirPress() {
    mouseDragdone = true;
    SetActive(Indication, false);
    if (Sound* sound = Sound::instance.Get()) {
        sound->PlaySingle(sound->mixing);
        sound->PlayMusicInLoop(true);
    }
    Pulse();
    SetActive(BarPanel(fillbar), true);
    if (GameObject* water = Water.Get()) {
        Ref<GameObject> surface = water;
        // Each loop adds 30 degrees in 0.25 seconds: 50 loops make 1500 degrees in 12.5 seconds. A
        // release pauses the turning.
        Own(Tweens::LocalRotate(water->transform(), Vec3(0, 30, 0), 0.25f))
            .SetEase(Ease::OutQuad)
            .SetLoops(50, LoopType::Incremental)
            .OnComplete([surface] {
                if (surface) surface->transform().SetRotation(Quaternion::Identity());
            });
    }
}

void Manager::StirStep() {
    // The bar shows the fill from before this step's addition.
    SetBar(fillValue);
    // Starting from 0, 256 steps give 0.9984 and the 257th gives 1.0023, which completes the
    // stirring.
    fillValue += 0.0039f;
    if (GameObject* pivot = StickParent.Get()) {
        // The quaternion's own components as angles: a circle of about 10
        // degrees a step with the small wobble the stirring is known by.
        const Quat q = pivot->transform().rotation();
        pivot->transform().Rotate(Vec3(q.x, q.y + 10, q.z), Space::Self);
    }
    if (fillValue >= 1) {
        mixingcompletetion();
        steps1 = 2;
    }
}

// Keeps `fillValue`, so the next press goes on from the same fill. It is called only while
// `steps1` is 1, so letting go after the bar is full does not bring the hint back.
void Manager::StirRelease() {
    SetActive(Indication, true);
    if (GameObject* water = Water.Get()) Tweens::Pause(*water);
    mouseDragdone = false;
    SetBar(fillValue);
    Log::Info("stop");
    StopHeldSound();
}

// Takes the stick out, shakes it, lays it at rest and brings the next shelf. The stages are
// callbacks nested in one another, stirred, shaken, rested and settle, so they run from the
// outside in. Where a marker or the stick is missing, a stage calls the next one directly instead
// of through a tween, so the run still reaches the next shelf.
void Manager::mixingcompletetion() {
    // Stops StirStep at once, even if the press is still held.
    steps1 = 2;
    fillValue = 1;
    SetBar(1);
    StopHeldSound();
    GameObject* stick = MStick.Get();
    // Freed before the pivot is turned back to zero, or the stick would swing round with it.
    if (stick) stick->transform().SetParent(nullptr, true);
    if (StickParent) StickParent->transform().SetRotation(Quaternion::Identity());
    auto stirred = [this] {
        StopHeldSound();
        Pulse();
        Play(&Sound::ItemSelected);
        steps1 = 2;
        // The next stirring has to fill the bar from empty.
        fillValue = 0;
        SetBar(0);
        mouseDragdone = false;
        SetActive(Indication, false);
        SetActive(BarPanel(fillbar), false);
        Pulse();
        Play(&Sound::mixingDone);
        auto shaken = [this] {
            if (MStick) MStick->transform().SetParent(nullptr, true);
            MoveAndTurnTo(cmera, CamPos1, 0.5f);
            auto rested = [this] {
                Pulse();
                Play(&Sound::ItemSelected);
                auto settle = [this] {
                    // After the fourth ingredient no shelf is left to come.
                    if (b > 4) return;
                    // `b` was set when the ingredient completed, long before this runs. A shelf
                    // missing from the list ends the chain here.
                    GameObject* next = Shelf(b);
                    if (!next) return;
                    next->SetActive(true);
                    Pulse();
                    Play(&Sound::gallayTransition);
                    const Vec3 at = Gallarypos ? Gallarypos->transform().position() : next->transform().position();
                    Own(Tweens::Move(next->transform(), at, 1)).OnComplete([this] {
                        if (PlayerPrefs::GetInt(PrefKeys::kHint) == 0) SetActive(indication2, true);
                        // Counts the shelves brought in this way. From 0, the first makes it 1 and
                        // stops here; the second makes it 2, sets it back to 0 and asks for the
                        // interstitial.
                        if (++AdEnable < 2) return;
                        AdEnable = 0;
                        if (UiManager* ui = UiManager::Instance.Get()) ui->LoadAndShowInterstitial();
                    });
                };
                auto set = [](const std::vector<Ref<GameObject>>& group, bool on) {
                    for (const Ref<GameObject>& ref : group)
                        if (GameObject* o = ref.Get())
                            if (auto* button = o->GetComponent<Button>()) button->interactable = on;
                };
                set(buttons, false);
                // All later groups are turned on together, but the transition has hidden the
                // shelves, and only shelf `b` is shown again.
                for (auto* group : {&buttons1, &buttons2, &buttons3, &buttons4}) set(*group, true);
                GameObject* s = MStick.Get();
                if (!s || !MStickPoS) {
                    settle();
                    return;
                }
                // The turn takes 2 seconds and the move 0.3. The callback is on the move, so the
                // next shelf comes in while the stick is still turning.
                Own(Tweens::Rotate(s->transform(), MStickPoS->transform().eulerAngles(), 2));
                Own(Tweens::Move(s->transform(), MStickPoS->transform().position(), 0.3f))
                    .SetEase(Ease::Linear)
                    .OnComplete(settle);
            };
            GameObject* s = MStick.Get();
            if (!s || !MStickPoS4) {
                rested();
                return;
            }
            Own(Tweens::Move(s->transform(), MStickPoS4->transform().position(), 0.3f))
                .SetEase(Ease::InBack)
                .OnComplete(rested);
        };
        GameObject* shaker = SticksecondParent.Get();
        if (!shaker) {
            shaken();
            return;
        }
        // Hung under the shaker so that the shake carries the stick; `shaken` frees it again.
        if (MStick) MStick->transform().SetParent(&shaker->transform(), true);
        // Three loops of 0.5 seconds, so the shake lasts 1.5 seconds.
        Own(Tweens::ShakeRotation(shaker->transform(), 0.5f, Vec3(25, 0, 0), 10, 90, true))
            .SetLoops(3, LoopType::Restart)
            .SetEase(Ease::Linear)
            .OnComplete(shaken);
    };
    if (!stick || !MStickPoS3) {
        stirred();
        return;
    }
    Own(Tweens::Rotate(stick->transform(), MStickPoS3->transform().eulerAngles(), 0.3f));
    Own(Tweens::Move(stick->transform(), MStickPoS3->transform().position(), 0.3f))
        .SetEase(Ease::Linear)
        .OnComplete(stirred);
}

// ---- Dissolving ----

void Manager::desolv() {
    if (Sand) Own(Tweens::Scale(Sand->transform(), 0.f, 10));
}

void Manager::desolve() {
    switch (Category()) {
        case PLASTICTOYS: break;  // its shelf-2 flask has already left
        case RUBBERTOYS:
            // The item was parked under the water when it dropped, so it shrinks inside the brew.
            if (GameObject* item = Picked(Objects1)) Own(Tweens::Scale(item->transform(), 0.005f, 10));
            break;
        case SQUISHYTOY:
            if (GameObject* leaves = Leafparts.Get()) {
                // The parts are scaled one by one, each to half its size; their common parent
                // keeps its own scale.
                for (int k = 0; k < leaves->transform().childCount(); ++k)
                    Own(Tweens::Scale(*leaves->transform().GetChild(k), 0.5f, 10));
            } else {
                Log::Error("The leaf parts are missing; that step is skipped");
            }
            break;
    }
}

void Manager::desolve1() {
    // Reads `i` when it fires, 5 seconds after the completion, so it finds the item as long as no
    // new pick has been made.
    if (GameObject* item = Picked(Objects2)) Own(Tweens::Scale(item->transform(), 0.f, 10));
}

void Manager::desolve2() {
    if (GameObject* item = Picked(Objects3)) Own(Tweens::Scale(item->transform(), 0.f, 10));
    // The stick's rest now ends the run: coming back to it starts the show.
    SetActive(MStickPoS, true);
}

// ---- The hand's snaps ----

GameObject* Manager::Shelf(int index) const {
    if (index >= 0 && index < int(Gallary.size()) && Gallary[size_t(index)]) return Gallary[size_t(index)].Get();
    Log::Error("There is no shelf " + std::to_string(index) + "; that step is skipped");
    return nullptr;
}

// Brings the hand in, plays its snap and only then starts `transition`. Without a hand or its
// marker the transition starts at once, so the shelves still change.
void Manager::Snap(float seconds, Routine (Manager::*transition)()) {
    GameObject* h = hand.Get();
    if (!h || !handPOs) {
        StartRoutine((this->*transition)());
        OneTimeDo = true;
        return;
    }
    Own(Tweens::Move(h->transform(), handPOs->transform().position(), seconds));
    Own(Tweens::Rotate(h->transform(), handPOs->transform().eulerAngles(), seconds)).OnComplete([this, transition] {
        if (GameObject* snapping = hand.Get())
            if (auto* animator = snapping->GetComponent<Animator>()) {
                // HandHome switches the animator off after each snap, so it has to be switched on
                // before it can play.
                animator->SetEnabled(true);
                animator->Play("Chuttki");
            }
        StartRoutine((this->*transition)());
        OneTimeDo = true;
    });
}

void Manager::MagicSnap() { Snap(0.5f, &Manager::GallaryTransition); }

void Manager::HandSparkle() {
    if (GameObject* h = hand.Get())
        if (GameObject* sparkle = ItemChild(*h, 2))
            if (auto* particles = sparkle->GetComponent<ParticleSystem>()) particles->Play();
    Pulse();
    Play(&Sound::chutki);
}

void Manager::HandHome(float seconds) {
    GameObject* h = hand.Get();
    if (!h) return;
    // Switched off before the way home starts; the next Snap switches it on again.
    if (auto* animator = h->GetComponent<Animator>()) animator->SetEnabled(false);
    if (handOrigin) Own(Tweens::Move(h->transform(), handOrigin->transform().position(), seconds));
}

namespace {
void HideShelves(const std::vector<Ref<GameObject>>& shelves) {
    for (const Ref<GameObject>& shelf : shelves) SetActive(shelf, false);
}
}  // namespace

// Shelf `a` flies up; the hand turns its snap back once the shelf is gone.
void Manager::SendShelfAway(float seconds) {
    if (GameObject* leaving = Shelf(a)) {
        // The hand is copied as a Ref, since the callback runs only when the shelf's flight ends.
        Ref<GameObject> snapping = hand;
        Own(Tweens::MoveY(leaving->transform(), 15, seconds)).OnComplete([snapping] {
            if (GameObject* h = snapping.Get())
                if (auto* animator = h->GetComponent<Animator>()) animator->Play("ChuttkiReverse");
        });
    }
    Pulse();
    Play(&Sound::gallayTransition);
}

// Counted from the start: sparkle at 0.5 seconds, the shelf leaves at 0.6, the shelves are hidden
// at 1.1, the snap reverses at 1.4 and the hand goes home at 2.2. No shelf comes in, because
// stirring is next.
Routine Manager::GallaryTransition() {
    co_await Seconds(0.5);
    HandSparkle();
    co_await Seconds(0.1);
    SendShelfAway(0.8f);
    co_await Seconds(0.5);
    HideShelves(Gallary);
    co_await Seconds(1.1);
    HandHome(0.5f);
}

Routine Manager::GallaryTransition1() {
    co_await Seconds(0.8);
    HandSparkle();
    co_await Seconds(0.2);
    SendShelfAway(1.f);
    co_await Seconds(0.5);
    // Hides all the shelves, so it must come before the next one is switched on.
    HideShelves(Gallary);
    if (GameObject* next = Shelf(b)) {
        next->SetActive(true);
        Pulse();
        Play(&Sound::gallayTransition);
        if (Gallarypos) Own(Tweens::Move(next->transform(), Gallarypos->transform().position(), 1));
    }
    // Matches the second the new shelf takes to arrive, so the hint appears when it is in place.
    co_await Seconds(1);
    if (PlayerPrefs::GetInt(PrefKeys::kHint) == 0) SetActive(indication2, true);
    co_await Seconds(1);
    HandHome(1.f);
}

// The slower snap after the last ingredient: the shelf leaves at 1 second and the hand goes home
// at 3.5. It brings no shelf.
Routine Manager::GallaryTransition2() {
    co_await Seconds(0.8);
    HandSparkle();
    co_await Seconds(0.2);
    SendShelfAway(1.f);
    co_await Seconds(0.5);
    HideShelves(Gallary);
    co_await Seconds(2);
    HandHome(1.f);
}


// ---- The show ----

void Manager::Ending() {
    // A second contact with the rest marker would advance the category again
    // and ask for a second load.
    if (showStarted_) return;
    showStarted_ = true;
    StartRoutine(ToyApearing());
}

void Manager::LoadSavedGames() {
    // The stored name may or may not end in ".png": a toy called "Boat" is found by "Boat.png" and
    // by "Boat". If several match, the last one wins; if none does, `toys` keeps its value.
    const std::optional<std::string>& wanted = GameManager::ObjName;
    if (!wanted) return;
    for (const ToysCategory& category : toysCategories)
        for (const Ref<GameObject>& toy : category.Toy)
            if (toy && (toy->name + ".png" == *wanted || toy->name == *wanted)) toys = toy;
}

Routine Manager::ToyApearing() {
    // From here on the toy is on its way: the category has moved on, so a
    // child who left now would lose it, and the show's load would drop the
    // way home anyway.
    SetActive(MenuLayer::homeButton, false);
    UpdateCatogery();
    LoadSavedGames();
    moveCam();
    Ref<GameObject> holder;
    if (GameObject* toy = toys.Get()) {
        // The parent is what gets moved and scaled, while the toy itself is only switched on.
        if (Transform* parent = toy->transform().parent()) holder = parent->gameObject();
        // Stores the bare name, without any ".png" the wanted name had.
        GameManager::ObjName = toy->name;
    } else {
        Log::Error("No toy named " + GameManager::ObjName.value_or("none") + " to show");
    }
    Pulse();
    // Plays on the scene music's channel, so the tune takes the music's place, and only if the
    // music switch is on.
    if (Sound* sound = Sound::instance.Get()) sound->PlayMusicEfxBGInLoop(sound->FinalApearance);
    SetActive(smoke, true);
    SetActive(ElectricParticle, true);
    SetActive(BarPanel(fillbar), true);
    Tweens::Float([this] { return fillValue; }, [this](float v) { fillValue = v; }, 1, 12, *this)
        .SetEase(ease)
        .OnUpdate([this] { SetBar(fillValue); });
    // The waits set the timetable: coins at 3 seconds, the toy appears at 11, starts to move at
    // 12, comes closer at 14 and is recorded at 16.
    co_await Seconds(3);
    Play(&Sound::COINS);
    co_await Seconds(8);
    SetActive(BarPanel(fillbar), false);
    SetActive(FireParticle, true);
    Play(&Sound::sparkle);
    SetActive(toys, true);
    co_await Seconds(1);
    MoveAndTurnTo(holder, ToyPOs, 2);
    co_await Seconds(2);
    MoveAndTurnTo(holder, ToyPOs1, 2);
    if (holder) Own(Tweens::Scale(holder->transform(), 2.415739f, 2));
    MoveAndTurnTo(cmera, CamPos, 2);
    // Covers the 2 seconds of the last moves, so the snapshot is taken with toy and camera in
    // their final places.
    co_await Seconds(2);
    // A failed write leaves the toy not made; the run still moves on.
    if (GameObject* toy = toys.Get()) {
        if (ScreenShoot* shooter = ScreenShoot::Instance.Get())
            shooter->SS(toy->name, toy);
        else
            Log::Error("The cauldron has no snapshot camera; " + toy->name + " is not recorded");
    }
    // The loading screen reads this name to know what to load next, so it is set before that
    // screen is loaded.
    if (Sound* sound = Sound::instance.Get()) sound->SceneName = std::string(Scenes::Toys.name);
    SceneManager::LoadScene(Scenes::Loading.buildIndex);
}

// ---- Switches and links ----

void Manager::Sounds() {
    const bool wasOn = GameManager::soundOn;
    // Flipped before the calls below, because PlayMusicEfxBG2InLoop does nothing unless the switch
    // is already on.
    GameManager::soundOn = !wasOn;
    Sound* sound = Sound::instance.Get();
    // The loop is started again only if the brew is bubbling now; before the first pour there is
    // nothing to bring back.
    const bool bubbling = Bulbuly && Bulbuly->activeInHierarchy();
    if (!sound || !bubbling) return;
    if (wasOn)
        sound->StopPlayingEfxBG2MusicWithVolume();
    else
        sound->PlayMusicEfxBG2InLoop(sound->bubbles);
}

void Manager::Music() {
    const bool wasOn = GameManager::musicnOn;
    // Flipped first for the same reason as in Sounds: PlayMusicEfxBGInLoop tests it. Switching on
    // starts `BG1` from its beginning.
    GameManager::musicnOn = !wasOn;
    Sound* sound = Sound::instance.Get();
    if (!sound) return;
    if (wasOn)
        sound->StopPlayingEfxBGMusicWithVolume();
    else
        sound->PlayMusicEfxBGInLoop(sound->BG1);
}

void Manager::Vibrations() { GameManager::vibrationOn = !GameManager::vibrationOn; }

// Each link leaves the game, so a grown-up says yes first.
void Manager::privacyPolicy() { ParentGate::OpenLink(privacyPolicyLink); }
void Manager::MoreGames() { ParentGate::OpenLink(moreGamesLink); }
void Manager::RateUs() { ParentGate::OpenLink(rateUsBase + Application::Identifier()); }

}  // namespace tb
