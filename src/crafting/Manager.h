#pragma once
// The cauldron's controller: one brewing run from the stick to the toy's
// show. Presses and releases on its own collider (the press area round the
// pot) drive two step counters:
//
//   steps  -1 waiting for a stick; 1 jug ready; 0 jug leaving; 2 / 4 / 7 / 10
//          an ingredient of shelf 1 / 2 / 3 / 4 in place; 3 / 5 / 8 / 11 it is
//          on its way in; 6 / 9 / 12 its phase is done.
//   steps1  0 no stirring; 1 stirring possible; 2 the bar is full.
//
// A press is ignored while a menu panel is open or an interface object is
// selected; its release is never ignored. The item arrays, buttons and drop
// markers come from the shelf builder (CraftingShelves); everything else is
// scene data.
//
// Sections: scene data; run state; lifecycle and input; picks; the ingredient
// presses and releases; the jug, stirring and the show; switches and links.
#include <memory>
#include <string>
#include <vector>

#include "menus/CraftingShelves.h"
#include "menus/ShelfCategori.h"
#include "menus/ToysCategory.h"
#include "platform/core/Component.h"
#include "platform/core/Ease.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class Material;
class SkinnedMeshRenderer;
class Texture;
class TweenHandle;

class Manager : public Component, public CraftingShelves {
public:
    static inline Ref<Manager> Instance;

    // ---- Scene data ----
    Ref<GameObject> indication2;  // hint over an arriving ingredient shelf
    Ref<GameObject> indication;   // hint over the stick shelf
    std::vector<Ref<GameObject>> buttons4;  // switched with buttons ... buttons3
    std::vector<ToysCategory> toysCategories;
    Ref<GameObject> cmera;
    Ref<GameObject> CamPos, CamPos1, CamPosZoom;  // final, working and close views
    Ref<GameObject> smoke, ElectricParticle, FireParticle;
    Ref<GameObject> Gallarypos;     // where an arriving shelf stops
    Ref<GameObject> ingridiantPos;  // where a rubber or squishy shelf-2 item waits
    Ref<GameObject> Jug;            // child 0 the bending mesh, child 1 the stream
    Ref<GameObject> Water;          // the brew's surface: dropped items end up under it
    Ref<GameObject> Sand;
    Ref<GameObject> Indication;     // stirring hint
    Ref<GameObject> jugHint;        // press-and-hold hint while the jug waits for a hold
    Ref<GameObject> StickParent, SticksecondParent;
    Ref<GameObject> MStickPoS, MStickPoS1, MStickPoS2, MStickPoS3, MStickPoS4;
    Ref<GameObject> ToyPOs, ToyPOs1;
    Ref<GameObject> fillbar;        // the bar's image; its parent is the bar's panel
    Ref<GameObject> Bulbuly;        // the brew's bubbling
    Ref<GameObject> WeatherParticles, flowerParticles, sandParticles, StarParticles;
    int blendInComValue = 0, blendInComValue1 = 0, blendOutComValue = 0, blendOutComValue1 = 0;
    float blendInSpeed = 0;
    Ref<GameObject> hand, handPOs, handOrigin;
    Ease ease = Ease::Linear;
    std::vector<std::shared_ptr<Texture>> pot;  // by "potindex"
    std::vector<Ref<GameObject>> bgAndtable;    // by "bgindex"
    std::shared_ptr<Material> potmat;
    // Link settings: privacy policy, the maker's store listing, and the store
    // page of this game (the base is followed by the app's identifier).
    std::string privacyPolicyLink, moreGamesLink, rateUsBase;

    // ---- Run state ----
    Ref<GameObject> MStick;     // the stick in use
    Ref<GameObject> Leafparts;  // what a squishy second ingredient leaves in the brew
    Ref<GameObject> toys;       // the toy that rises
    int steps = -1;
    int steps1 = 0;
    int i = 0;  // the item picked on the current shelf
    int a = 0, b = 0;  // the shelf the next snap sends away, and the next to arrive
    bool mouseDown = false;
    bool mouseDragdone = false;
    bool Magic = true;
    float blendShapeWeight = 0, blendShapeWeight1 = 0, blendOUtShapeWeight = 0, blendOUtShapeWeight1 = 0;
    float fillValue = 0;
    int AdEnable = 0;
    bool OneTimeDo = true;

    // ---- Lifecycle and input ----
    // The first controller stays; a later one removes itself. The live one
    // takes the shelves' picks.
    void Awake() override;
    void OnDestroy() override;
    // Stored environment and pot, the stick hint, the bar's fill, the home
    // button, "ToyPlaySceneStarted".
    void Start() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
    void FixedUpdate() override;

    // What a press or a release does in a state of `steps`.
    enum class StepAction { None, Jug, Shelf1, Shelf2, Shelf3, Shelf4 };
    static StepAction PressAction(int steps);
    static StepAction ReleaseAction(int steps);
    // A panel is open or an interface object is selected: presses wait.
    static bool InterfaceHoldsPresses();

    // The category of this run's shelves (plastic when there is no builder).
    static ShelfCategori Category();

    // ---- Picks (from the shelf buttons) ----
    // Each takes the index of the pressed item on its shelf; an index the
    // shelf has no item for is refused with a warning.
    void gallary(int index);   // a stick: it goes to its rest marker, the camera to the working view, the jug comes
    void gallary1(int index);  // shelf 1: to the pot's mouth, cap off; then steps 2
    void gallary2(int index);  // shelf 2: steps 4 once in place
    void gallary3(int index);  // shelf 3: steps 7 once in place (a plastic tub opens first)
    void gallary4(int index);  // shelf 4: steps 10 once in place

    // ---- The jug, stirring and the toy's show ----
    // The jug has come: steps 1, and the hint to hold on the pot.
    void JugReady();
    // Press at steps 1: tilt the jug and pour while held.
    void JugPress();
    // Release at steps 1: stop pouring and tilt back.
    void JugRelease();
    // Press while steps1 is 1: the stick stirs while held.
    void StirPress();
    // Release while steps1 is 1: the stirring stops, its fill stays.
    void StirRelease();
    // A physics step of held stirring: the bar fills and the stick circles.
    void StirStep();
    // The end of each ingredient phase: the shelf goes, the stick slides in,
    // the ingredient dissolves, stirring opens.
    void Ingrediant1Complete();
    void Ingrediant2Complete();
    void Ingrediant3Complete();
    void Ingrediant4Complete();
    // Starts the toy's show; only the first start of a run does anything.
    void Ending();

    // The jug's bend: blend shapes 0 and 1 of the mesh of its child 0 follow
    // the four weight fields through these tweens and their update calls.
    void BlendInn();
    void BlendOut();
    void OnUpdate1();
    void OnUpdate2();
    void OnOUtUpdate1();
    void OnOUtUpdate2();
    // The bend is done: the stream runs and the water grows while held.
    void OnCompletion2();
    // The water has grown fully while held: the jug empties and leaves, once.
    void OnCompletion4();
    // The jug has gone: the hand snaps shelf 1 in and the shelf opens.
    void OnCompletion5();

    // The stick slides into the pot; stirring opens 2 s after it settles.
    void StickStirring();
    Routine ZoomCamToPot();
    // The camera to the close view over the pot.
    void moveCam();
    // The bar is full: the stick comes out, shakes, goes back to its rest,
    // and the next shelf (if any) arrives.
    void mixingcompletetion();
    // The ingredients melt into the brew, 5 s after each completion.
    void desolv();
    void desolve();
    void desolve1();
    void desolve2();

    // ---- The hand's snaps and the show ----
    // The hand goes to its snap place and snaps shelf `a` away.
    void MagicSnap();
    // Shelf `a` leaves; no shelf arrives.
    Routine GallaryTransition();
    // Shelf `a` leaves and shelf `b` arrives.
    Routine GallaryTransition1();
    // The last shelf leaves.
    Routine GallaryTransition2();
    // `toys` becomes the toy called ObjName (with or without ".png"); the
    // last match wins and no match leaves it as it was.
    void LoadSavedGames();
    // The toy rises for 16 s, is photographed, and the play scene is asked for.
    Routine ToyApearing();
    // The stored category moves on: 0 to 1, 1 to 2, 2 or more to 0.
    void UpdateCatogery() { AdvanceStoredCategory(); }

    // ---- Switches and links (the cauldron's settings panel) ----
    void Sounds();
    void Music();
    void Vibrations();
    // The links open once a grown-up has passed the parent gate.
    void privacyPolicy();
    void MoreGames();
    void RateUs();

private:
    void Shelf1Press();
    void Shelf1Release();
    void Shelf1Poured();
    void Shelf2Press();
    void Shelf2Poured();
    void Shelf3Press();
    void Shelf3Poured();
    void Shelf4Press();
    void IngredientRelease(bool turnBack, Vec3 restAngles);
    void Pour(GameObject& item, int pourChild);
    void Drop(GameObject& item, const Ref<GameObject>& first, const Ref<GameObject>& second, Ease inCurve,
              Ease outCurve, bool shrink, void (Manager::*complete)());
    void FlowerDropped();
    void StarDropped();

    // The picked item of the shelf whose phase `steps` is in; null if gone.
    GameObject* Picked(const std::vector<Ref<GameObject>>& shelf) const;
    // Opens a pick: `index` must name an item of `shelf`.
    GameObject* BeginPick(const std::vector<Ref<GameObject>>& shelf, int shelfNumber, int index);
    // Child `index` of the item, or null with an error line.
    GameObject* ItemChild(GameObject& item, int index) const;
    void ButtonsInteractable(bool sticks, bool ingredients);
    void TakeOffCap(GameObject* cap, int ready);
    void FinishPour(const std::vector<Ref<GameObject>>& shelf, int pouring, void (Manager::*complete)());
    void ParkInBrew(GameObject& object);
    TweenHandle Own(TweenHandle tween);
    // Shelf `index` of Gallary, or null with an error line.
    GameObject* Shelf(int index) const;
    // The jug's bending mesh, or null with an error line.
    SkinnedMeshRenderer* JugMesh() const;
    void SetBar(float fill) const;
    void MoveAndTurnTo(const Ref<GameObject>& object, const Ref<GameObject>& marker, float seconds);
    // The hand to its snap place (`seconds` each way), then the snap and
    // `transition`.
    void Snap(float seconds, Routine (Manager::*transition)());
    void HandSparkle();
    void HandHome(float seconds);
    void SendShelfAway(float seconds);

    bool showStarted_ = false;
};

}  // namespace tb
