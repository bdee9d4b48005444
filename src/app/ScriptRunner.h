#pragma once
// The script runner: plays a script of taps, waits and checks through the real
// input path, one command a line:
//   wait S | tap NAME | press NAME | release | hold NAME S
//   touch ID down|move|up X Y | wait-scene NAME [TIMEOUT]
//   set-pref KEY VALUE | expect-pref KEY VALUE | expect-file NAME
//   screenshot FILE | quit
// and for the play scene:
//   play-toy [NAME] | drag NAME TARGET S | swipe NAME DX DY S
//   touch ID down|move|up NAME | expect-active NAME | expect-inactive NAME
//   expect-pref KEY MIN..MAX
// and for menus, ads and files:
//   wait-object NAME [TIMEOUT] | expect-no-file NAME | focus lost|gained
// and for meshes and objects that come and go:
//   dump-mesh NAME FILE | expect-object NAME present|absent
// and for recorded touches, whose positions are pixels of one screen size:
//   screen W H (fails unless the screen is W x H pixels)
// and for a run that tells a person watching where it is:
//   say TEXT (prints TEXT, the rest of the line as written, on its own line)
// NAME is an object name or a '/'-separated path; a file NAME is one in the
// data folder or one level down ("screenshots/a.png"). A relative screenshot
// FILE goes into the data folder's screenshots/, so that only toy snapshots
// lie at its top. Blank lines and lines
// starting with # are skipped; times are finite seconds, so every command
// ends. A failed wait-scene or expect-* prints what it saw and quits with a
// non-zero code; a script that runs out of commands says so, and a headless
// game ends there.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace tb {

struct ScriptCommand {
    enum class Kind {
        Wait, Tap, Press, Release, Hold, Touch, WaitScene, SetPref, ExpectPref, ExpectFile, Screenshot, Quit,
        // The play scene's commands.
        PlayToy, Drag, Swipe, TouchAt, ExpectActive, ExpectInactive, ExpectPrefRange,
        // Objects that come later, files that must be gone, the app's focus.
        WaitObject, ExpectNoFile, Focus,
        // What an object draws and whether it is there.
        DumpMesh, ExpectObject,
        // The screen size a recording was made at.
        Screen,
        // A progress line for whoever watches the run.
        Say
    };
    Kind kind = Kind::Quit;
    int line = 0;
    std::string name;   // object, scene, key or file
    double seconds = 0;  // wait, hold, wait-scene time-out
    int value = 0;      // pref value, touch id; expect-object: 1 present, 0 absent
    std::string touchAction;
    Vec2 point{0.f};
    std::string target;       // drag: where the finger goes; play-toy: the toy ("" for none); dump-mesh: the file
    bool hasTarget = false;   // play-toy with a name
    int maxValue = 0;         // expect-pref range
};

struct Script {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..." when the text did not parse
};

Script ParseScript(const std::string& text);

// Where a screenshot FILE of a script or the command line goes: an absolute
// path as it is, a relative one under the data folder's screenshots/.
std::string ScreenshotPath(const std::string& file);

// The screen point (pixels, bottom-left origin) where a person would tap an
// object: the middle of an interface object, or where the main camera sees a
// scene object; nothing when it cannot be seen.
std::optional<Vec2> ScreenPointOf(GameObject& object);

// What the runner needs from the rest of the game.
struct ScriptHooks {
    // The screen point (pixels, bottom-left origin) where a person would tap
    // the object, or nothing when it cannot be seen.
    std::function<std::optional<Vec2>(GameObject&)> locate;
    // Writes the current frame as a PNG file; false on failure.
    std::function<bool(const std::string& path)> screenshot;
    // Ends the run with this exit code.
    std::function<void(int code)> quit;
    // The last command is done, with no quit and no failure; called once, in
    // the input turn where it finished (a tap finishes once its release has
    // been seen).
    std::function<void()> ended;
    // Where the script's pointer events go; unset, straight to the game's
    // input. A window sends them through its own event queue instead.
    std::function<void(int fingerId, PointerAction action, Vec2 point)> inject;
};

// Runs before the input system each frame, so what it injects is seen that frame.
class ScriptRunner : public EngineSystem {
public:
    ScriptRunner(Script script, ScriptHooks hooks);
    void OnInput(World& world) override;
    bool finished() const { return pc_ >= script_.commands.size(); }

private:
    // Runs the current command; true when it is done and the next may run
    // in this same frame.
    bool Step(World& world, const ScriptCommand& c);
    // The play scene's commands; same contract as Step.
    bool StepPlay(World& world, const ScriptCommand& c);
    void Fail(const ScriptCommand& c, const std::string& what);
    // Prints "Script ended", the line that says the script is over.
    static void SayEnded();
    // The screen point of the active object NAME, or the command fails saying
    // why (missing, or not on screen).
    std::optional<Vec2> Locate(World& world, const ScriptCommand& c, const std::string& name);
    void Inject(int fingerId, PointerAction action, Vec2 point);
    void Next();
    // The commands that watch objects, files and focus; true when done.
    bool StepWaitObject(World& world, const ScriptCommand& c, double now);
    bool StepFileCheck(const ScriptCommand& c);
    // dump-mesh and expect-object; true when done.
    bool StepObjectCommand(World& world, const ScriptCommand& c);

    Script script_;
    ScriptHooks hooks_;
    size_t pc_ = 0;
    int stage_ = 0;        // progress within a command that spans frames
    double stageTime_ = 0;  // when the current stage began
    Vec2 lastPoint_{0.f};
    Vec2 fromPoint_{0.f}, toPoint_{0.f};  // a drag or swipe under way
    bool over_ = false;  // quit, failed or ended: nothing more runs or is reported
};

}  // namespace tb
