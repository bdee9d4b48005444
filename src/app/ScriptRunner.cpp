/*
 * Reads a small command script and plays it against the running world, the way a player's finger
 * and a tester's eye would. ParseScript turns the text into commands, or into an error and no
 * commands at all. OnInput then runs them in order: Step returns true when the next command may
 * start in the same call, and false when the script must wait for a later call or has ended. A
 * command that takes several calls keeps its place in stage_ and stageTime_, which Next clears or
 * leaves to be stamped anew. Fail ends the run with exit code 1, and lastPoint_ carries finger 0's
 * position from one command to the next.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "menus/UiManager.h"
#include "platform/core/Input.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace tb {
namespace {

// Seconds that wait-scene and wait-object allow when the script gives no TIMEOUT.
constexpr double kDefaultSceneTimeout = 30;
// Frame times add up with rounding, so a deadline missed by less than this counts as reached: a
// 0.5 s wait ends at 0.4999999 s and not a frame later.
constexpr double kTimeEpsilon = 1e-6;

// Only finite numbers: "wait inf" would keep a headless game running for
// ever, and a point at infinity is on no screen.
bool ToDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        // stod stops at the first character it cannot read, so the whole word must be used up:
        // "3s" uses 1 of 2 characters and is refused. `out` may already have been written when
        // this returns false.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool ToInt(const std::string& s, int& out) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return false;
        out = int(v);
        return true;
    } catch (...) {
        return false;
    }
}

// The play scene's commands; false when `w` is none of them.
bool ParsePlayCommand(const std::vector<std::string>& w, ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    // w[0] must exist; ParseScript skips blank lines before it calls any of these parsers.
    const std::string& op = w[0];
    const size_t n = w.size();
    double s = 0;
    if (op == "play-toy" && n <= 2) {
        c.kind = K::PlayToy;
        // Kept apart from target so that play-toy without a name can clear a toy chosen earlier.
        c.hasTarget = n == 2;
        if (n == 2) c.target = w[1];
        return true;
    }
    if (op == "drag" && n == 4 && ToDouble(w[3], s) && std::isfinite(s) && s >= 0) {
        c.kind = K::Drag;
        c.name = w[1];
        c.target = w[2];
        c.seconds = s;
        return true;
    }
    double dx = 0, dy = 0;
    if (op == "swipe" && n == 5 && ToDouble(w[2], dx) && ToDouble(w[3], dy) && ToDouble(w[4], s) && std::isfinite(s) &&
        s >= 0 && std::isfinite(dx) && std::isfinite(dy)) {
        c.kind = K::Swipe;
        c.name = w[1];
        // For a swipe this is an offset in pixels, not a position: StepPlay adds it to the place
        // where the object is found.
        c.point = Vec2(float(dx), float(dy));
        c.seconds = s;
        return true;
    }
    double x = 0;
    // The four-word touch names an object. A number in that place is refused, so "touch 0 down
    // 100", a point lacking its Y, is not taken for an object called 100.
    if (op == "touch" && n == 4 && ToInt(w[1], c.value) && c.value >= 0 &&
        (w[2] == "down" || w[2] == "move" || w[2] == "up") && !ToDouble(w[3], x)) {
        c.kind = K::TouchAt;
        c.touchAction = w[2];
        c.name = w[3];
        return true;
    }
    if ((op == "expect-active" || op == "expect-inactive") && n == 2) {
        c.kind = op == "expect-active" ? K::ExpectActive : K::ExpectInactive;
        c.name = w[1];
        return true;
    }
    if (op == "expect-pref" && n == 3) {
        const size_t dots = w[2].find("..");
        if (dots == std::string::npos) return false;
        // Both ends are whole numbers and belong to the range. "1..3" splits at index 1 into "1"
        // and "3", and 1, 2 and 3 pass. A range with its ends swapped is refused, since no value
        // could lie in it.
        if (!ToInt(w[2].substr(0, dots), c.value) || !ToInt(w[2].substr(dots + 2), c.maxValue) || c.value > c.maxValue)
            return false;
        c.kind = K::ExpectPrefRange;
        c.name = w[1];
        return true;
    }
    return false;
}

// The commands that watch objects, files and focus. False when `w` is none of them.
bool ParseWatchCommand(const std::vector<std::string>& w, ScriptCommand& c, std::string& why) {
    using K = ScriptCommand::Kind;
    // Returning true claims the line even when it is malformed; the caller then reports `why`. An
    // empty `why` means the command is complete, so a new command here must fill it on every bad
    // form.
    const std::string& op = w[0];
    const size_t n = w.size();
    if (op == "wait-object") {
        c.kind = K::WaitObject;
        c.seconds = kDefaultSceneTimeout;
        if (n < 2 || n > 3 || (n == 3 && (!ToDouble(w[2], c.seconds) || c.seconds < 0)))
            why = "wait-object needs NAME [TIMEOUT]";
        else
            c.name = w[1];
        return true;
    }
    if (op == "expect-no-file") {
        c.kind = K::ExpectNoFile;
        if (n != 2) why = "expect-no-file needs NAME";
        else c.name = w[1];
        return true;
    }
    if (op == "focus") {
        c.kind = K::Focus;
        if (n != 2 || (w[1] != "lost" && w[1] != "gained")) why = "focus needs lost or gained";
        else c.value = w[1] == "gained";
        return true;
    }
    return false;
}

// dump-mesh and expect-object. False when `w` is neither of them.
bool ParseObjectCommand(const std::vector<std::string>& w, ScriptCommand& c, std::string& why) {
    using K = ScriptCommand::Kind;
    // The same contract as ParseWatchCommand: true with a filled `why` is a known command written
    // wrongly.
    const std::string& op = w[0];
    const size_t n = w.size();
    if (op == "dump-mesh") {
        c.kind = K::DumpMesh;
        if (n != 3) {
            why = "dump-mesh needs NAME FILE";
        } else {
            c.name = w[1];
            c.target = w[2];
        }
        return true;
    }
    if (op == "expect-object") {
        c.kind = K::ExpectObject;
        if (n != 3 || (w[2] != "present" && w[2] != "absent")) {
            why = "expect-object needs NAME present|absent";
        } else {
            c.name = w[1];
            c.value = w[2] == "present";
        }
        return true;
    }
    return false;
}

// The text of dump-mesh: the pose line, then the mesh's vertices in its own
// space. Nine significant digits give back every float exactly, so a test
// can compare a dump against the asset to the last bit.
std::string MeshDump(const Transform& t, const Mesh& mesh) {
    std::string out;
    out.reserve(size_t(mesh.vertexCount()) * 40 + 96);
    // Large enough for the pose line: a float at nine digits takes up to 15 characters
    // ("-1.23456789e-38"), so six of them with the word, spaces and newline need 101.
    char line[160];
    const Vec3 p = t.position(), e = t.localEulerAngles();
    std::snprintf(line, sizeof line, "pose %.9g %.9g %.9g %.9g %.9g %.9g\n", p.x, p.y, p.z, e.x, e.y, e.z);
    out += line;
    for (const glm::vec3& v : mesh.vertices()) {
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", v.x, v.y, v.z);
        out += line;
    }
    return out;
}

// screen W H: the size a recording's pixel positions belong to. False when
// `w` is not it.
bool ParseScreenCommand(const std::vector<std::string>& w, ScriptCommand& c, std::string& why) {
    if (w[0] != "screen") return false;
    // The width travels in value and the height in maxValue, the two fields expect-pref uses for
    // the ends of its range.
    c.kind = ScriptCommand::Kind::Screen;
    if (w.size() != 3 || !ToInt(w[1], c.value) || !ToInt(w[2], c.maxValue) || c.value < 1 || c.maxValue < 1)
        why = "screen needs W H, whole numbers of pixels from 1";
    return true;
}

// Whether the object's parents end with the '/'-separated path.
bool EndsWithPath(const GameObject& o, std::string_view path) {
    // Compares from the end of the path upwards: for "Card/Mark" the object itself must be called
    // Mark and its parent Card. Names must match in full, so a Mark under BigCard does not count.
    // Running out of parents before the path is used up is a mismatch; parents above the path's
    // first name are not looked at.
    const Transform* at = &o.transform();
    while (true) {
        const size_t slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!at || at->gameObject().name != last) return false;
        if (slash == std::string_view::npos) return true;
        path = path.substr(0, slash);
        at = at->parent();
    }
}

// An object by name or path, active or not.
GameObject* FindAny(World& world, std::string_view name) {
    // The first match in the world's object order wins, even if it is inactive and a later one of
    // the same name is active. A longer path tells such objects apart. Destroyed objects can still
    // be in the list and are passed over.
    for (const auto& o : world.objects())
        if (!o->isDestroyed() && EndsWithPath(*o, name)) return o.get();
    return nullptr;
}

// say TEXT keeps the text as written, inner spaces and all; false when `raw`
// is no say line.
bool ParseSayCommand(const std::string& raw, ScriptCommand& c) {
    // Works on the raw line because splitting it into words has already lost the spacing.
    const size_t op = raw.find_first_not_of(" \t");
    if (op == std::string::npos || raw.compare(op, 3, "say") != 0) return false;
    const size_t after = op + 3;
    // The word must end here, or "sayhello" would be read as a say command.
    if (after < raw.size() && raw[after] != ' ' && raw[after] != '\t') return false;
    const size_t text = raw.find_first_not_of(" \t", after);
    const size_t end = raw.find_last_not_of(" \t\r");
    c.kind = ScriptCommand::Kind::Say;
    // "say" alone keeps an empty text and prints an empty line. In "say  a  b " the text starts at
    // 5 and ends at 8, so 4 characters are kept: "a  b" with its inner spaces, without the blank
    // at the end.
    c.name = text == std::string::npos ? "" : raw.substr(text, end + 1 - text);
    return true;
}

}  // namespace

std::optional<Vec2> ScreenPointOf(GameObject& object) {
    // An interface object is answered here with its centre; an object for which the event system
    // has no point is projected through the main camera instead. The projected point is not
    // compared with the screen's edges, so it can lie outside them.
    if (auto p = EventSystem::ScreenCenterOf(object)) return p;
    Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    Vec3 p = camera->WorldToScreenPoint(object.transform().position());
    if (p.z <= 0) return std::nullopt;  // behind the camera
    return Vec2(p.x, p.y);
}

// An absolute path is kept as it is, anything else goes under screenshots in the persistent data
// folder. This only builds the text of the path and creates no folder. dump-mesh uses it too.
std::string ScreenshotPath(const std::string& file) {
    if (!file.empty() && file.front() == '/') return file;
    return DataFolder::Persistent().Path() + "/screenshots/" + file;
}

// All or nothing: the first bad line stops the reading and empties the command list, so a script
// with an error never runs halfway.
Script ParseScript(const std::string& text) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    using K = ScriptCommand::Kind;
    while (std::getline(in, raw)) {
        // Counted before blank lines and remarks are skipped, so that messages give the line
        // number an editor shows.
        ++line;
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        // A remark must begin the line; a # after a command is one of that command's words.
        if (w.empty() || w[0][0] == '#') continue;
        ScriptCommand c;
        c.line = line;
        auto bad = [&](const std::string& why) {
            script.error = "line " + std::to_string(line) + ": " + why;
            script.commands.clear();
            return script;
        };
        const std::string& op = w[0];
        size_t n = w.size();
        // `why` is declared in the if's own initializer and so lives through the whole chain of
        // else branches; ParseObjectCommand below fills the same string.
        if (std::string why; ParseWatchCommand(w, c, why) || ParseScreenCommand(w, c, why)) {
            if (!why.empty()) return bad(why);
        } else if (ParseObjectCommand(w, c, why)) {
            if (!why.empty()) return bad(why);
        } else if (op == "wait" && n == 2 && ToDouble(w[1], c.seconds) && c.seconds >= 0) {
            c.kind = K::Wait;
        } else if (op == "wait" && n == 2) {
            // Reached when the branch above refused the number, as for "wait -1" or "wait inf", so
            // that the message can say what is wrong with it.
            return bad("wait needs seconds, a finite number from 0");
        } else if ((op == "tap" || op == "press") && n == 2) {
            c.kind = op == "tap" ? K::Tap : K::Press;
            c.name = w[1];
        } else if (op == "release" && n == 1) {
            c.kind = K::Release;
        } else if (op == "hold" && n == 3 && ToDouble(w[2], c.seconds) && c.seconds >= 0) {
            c.kind = K::Hold;
            c.name = w[1];
        } else if (op == "hold" && n == 3) {
            return bad("hold needs NAME and seconds, a finite number from 0");
        } else if (op == "touch" && n == 5 && ToInt(w[1], c.value) && c.value >= 0 &&
                   (w[2] == "down" || w[2] == "move" || w[2] == "up")) {
            // Five words make a touch at a point. The form with an object's name has four and is
            // read by ParsePlayCommand.
            double x = 0, y = 0;
            if (!ToDouble(w[3], x) || !ToDouble(w[4], y)) return bad("touch needs ID down|move|up X Y");
            c.kind = K::Touch;
            c.touchAction = w[2];
            c.point = Vec2(float(x), float(y));
        } else if (op == "wait-scene" && (n == 2 || n == 3)) {
            c.kind = K::WaitScene;
            c.name = w[1];
            c.seconds = kDefaultSceneTimeout;
            if (n == 3 && (!ToDouble(w[2], c.seconds) || c.seconds < 0)) return bad("wait-scene needs NAME [TIMEOUT]");
        } else if ((op == "set-pref" || op == "expect-pref") && n == 3 && ToInt(w[2], c.value)) {
            // A range such as "1..3" is no whole number, so it does not get here and goes on to
            // ParsePlayCommand.
            c.kind = op == "set-pref" ? K::SetPref : K::ExpectPref;
            c.name = w[1];
        } else if ((op == "expect-file" || op == "screenshot") && n == 2) {
            c.kind = op == "expect-file" ? K::ExpectFile : K::Screenshot;
            c.name = w[1];
        } else if (op == "quit" && n == 1) {
            c.kind = K::Quit;
        } else if (ParsePlayCommand(w, c)) {
        } else if (ParseSayCommand(raw, c)) {
        } else {
            // Known commands with the wrong number of words end here as well, for example "tap"
            // without a name.
            return bad("cannot read '" + raw + "'");
        }
        script.commands.push_back(c);
    }
    return script;
}

ScriptRunner::ScriptRunner(Script script, ScriptHooks hooks) : script_(std::move(script)), hooks_(std::move(hooks)) {}

// Stage 0 is how a command knows it has not begun, so every command must finish through here.
// stageTime_ keeps its old value; a command that measures time stamps it on leaving stage 0.
void ScriptRunner::Next() {
    ++pc_;
    stage_ = 0;
}

// Reports the failing line and ends the run. A step must return false after calling this: with pc_
// at the end, returning true would let OnInput go on to announce a normal end and call the ended
// hook. Without a quit hook the program keeps running, with the script over.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& what) {
    std::fprintf(stderr, "script line %d: %s\n", c.line, what.c_str());
    over_ = true;
    pc_ = script_.commands.size();
    if (hooks_.quit) hooks_.quit(1);
}

void ScriptRunner::OnInput(World& world) {
    if (over_) return;
    // Commands that finish at once run together in a single call: with "set-pref A 1" before "tap
    // B", the value is set and the finger goes down in the same call. An empty script ends on the
    // first call.
    while (pc_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[pc_];
        if (!Step(world, c)) return;
    }
    // Set before the hook runs, so later calls return at the top and the end is announced once.
    over_ = true;
    SayEnded();
    if (hooks_.ended) hooks_.ended();
}

void ScriptRunner::SayEnded() {
    // Watchers of a run that goes on past its script (a window, a browser page)
    // wait for this line, whether the script ran out or said quit.
    std::printf("Script ended\n");
    std::fflush(stdout);
}

void ScriptRunner::Inject(int fingerId, PointerAction action, Vec2 point) {
    // The hook takes the place of the platform's input; an event never goes to both.
    if (hooks_.inject)
        hooks_.inject(fingerId, action, point);
    else
        Input::Inject(fingerId, action, point);
}

bool ScriptRunner::Step(World& world, const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const double now = world.time().time;
    // Moves a command on and notes when, so that durations count from the start of the current
    // stage.
    auto startStage = [&](int s) {
        stage_ = s;
        stageTime_ = now;
    };
    auto locate = [&](const std::string& name) { return Locate(world, c, name); };

    switch (c.kind) {
        case K::Wait:
            if (stage_ == 0) startStage(1);
            // The first call stamps the start and then comes straight to this test, so "wait 0"
            // passes without losing a frame.
            if (now + kTimeEpsilon < stageTime_ + c.seconds) return false;
            Next();
            return true;
        case K::Tap:
        case K::Press:
        case K::Hold:
            // A tap spreads over three calls: down, up, then on to the next command within the
            // third. Press and release must not share a call, or the interface would get both in
            // one frame. A hold differs only in how long it stays in stage 1: pressed at 2.0 s for
            // 0.5 s, it lifts on the first call at 2.5 s or later.
            if (stage_ == 0) {
                auto p = locate(c.name);
                if (!p) return false;
                // Remembered so that the finger lifts where it went down, even if the object has
                // moved or gone since.
                lastPoint_ = *p;
                Inject(0, PointerAction::Down, *p);
                startStage(1);
                return false;  // the press is seen this frame
            }
            // The finger stays down after press; a later release lifts it at lastPoint_.
            if (c.kind == K::Press) {
                Next();
                return true;
            }
            // The hold lasts S seconds from the press; once the release has
            // been seen the next command starts, with no second wait.
            if (stage_ == 1 && c.kind == K::Hold && now + kTimeEpsilon < stageTime_ + c.seconds) return false;
            if (stage_ == 1) {
                Inject(0, PointerAction::Up, lastPoint_);
                startStage(2);
                return false;  // the release is seen this frame
            }
            Next();
            return true;
        case K::Release:
            if (stage_ == 0) {
                // Lifts finger 0 at the last place a command put it, whether that was a press, a
                // drag or a touch.
                Inject(0, PointerAction::Up, lastPoint_);
                startStage(1);
                return false;
            }
            Next();
            return true;
        case K::Touch: {
            PointerAction a = c.touchAction == "down" ? PointerAction::Down
                              : c.touchAction == "move" ? PointerAction::Move
                                                        : PointerAction::Up;
            // No frame passes here, unlike after a tap: touch lines that follow each other are
            // injected in the same call. That lets two fingers go down together, and it means a
            // down and an up need a wait between them to fall in different frames.
            Inject(c.value, a, c.point);
            // Only finger 0 is remembered, because release lifts only that one.
            if (c.value == 0) lastPoint_ = c.point;
            Next();
            return true;
        }
        case K::WaitScene:
            if (stage_ == 0) startStage(1);
            // Looked at before the deadline, so a scene that arrives on the very last frame still
            // counts.
            if (world.activeScene().name == c.name) {
                Next();
                return true;
            }
            if (now + kTimeEpsilon >= stageTime_ + c.seconds) {
                char buf[64];
                // %g writes 30 as "30", where std::to_string would give "30.000000".
                std::snprintf(buf, sizeof buf, "%g", c.seconds);
                Fail(c, "wait-scene " + c.name + ": the active scene is still '" + world.activeScene().name +
                            "' after " + buf + " s");
            }
            return false;
        case K::SetPref:
            PlayerPrefs::SetInt(c.name, c.value);
            Next();
            return true;
        case K::ExpectPref: {
            int v = PlayerPrefs::GetInt(c.name);
            if (v != c.value) {
                // The ending tells a stored value that is wrong from a key that was never stored.
                Fail(c, "expect-pref " + c.name + ": expected " + std::to_string(c.value) + ", found " +
                            std::to_string(v) + (PlayerPrefs::HasKey(c.name) ? "" : " (not stored)"));
                return false;
            }
            Next();
            return true;
        }
        case K::ExpectFile:
        case K::ExpectNoFile:
            return StepFileCheck(c);
        case K::WaitObject:
            return StepWaitObject(world, c, now);
        case K::DumpMesh:
        case K::ExpectObject:
            return StepObjectCommand(world, c);
        case K::Focus:
            world.SendApplicationFocus(c.value != 0);
            Next();
            return true;
        case K::Say:
            // Flushed at once: a person reading a pipe sees each step as it comes.
            std::printf("%s\n", c.name.c_str());
            std::fflush(stdout);
            Next();
            return true;
        case K::Screenshot: {
            std::string path = ScreenshotPath(c.name);
            // A run without a screenshot hook fails here too, rather than passing with no picture
            // taken.
            if (!hooks_.screenshot || !hooks_.screenshot(path)) {
                Fail(c, "screenshot " + c.name + ": could not be written");
                return false;
            }
            Next();
            return true;
        }
        case K::Screen:
            // A recording's touches are pixels of its screen: on another
            // size they would land beside what the player touched.
            if (Screen::Width() != c.value || Screen::Height() != c.maxValue) {
                Fail(c, "screen: the script was recorded on a " + std::to_string(c.value) + " x " +
                            std::to_string(c.maxValue) + " screen, this one is " + std::to_string(Screen::Width()) +
                            " x " + std::to_string(Screen::Height()) + " (run with --width " +
                            std::to_string(c.value) + " --height " + std::to_string(c.maxValue) + ")");
                return false;
            }
            Next();
            return true;
        case K::Quit:
            // Returning false after this keeps OnInput from reaching its own ending, so the end is
            // printed once and the ended hook is not called; the quit hook gets 0 for success.
            Next();
            over_ = true;
            SayEnded();
            if (hooks_.quit) hooks_.quit(0);
            return false;
        default:
            // Kinds without a case above are handled there. A kind with a case in neither switch
            // returns false each time without failing, and the script would stand still on it, so
            // a new kind needs a case in one of them.
            return StepPlay(world, c);
    }
    return false;
}

// Finds an active object and its point on the screen. When it returns nothing the run has already
// been failed, so callers only return false. Without a locate hook, no object counts as being on
// screen.
std::optional<Vec2> ScriptRunner::Locate(World& world, const ScriptCommand& c, const std::string& name) {
    GameObject* o = GameObject::Find(name);
    if (!o) {
        Fail(c, "no active object '" + name + "' in scene '" + world.activeScene().name + "'");
        return std::nullopt;
    }
    std::optional<Vec2> p = hooks_.locate ? hooks_.locate(*o) : std::nullopt;
    if (!p) Fail(c, "object '" + name + "' is not on screen");
    return p;
}

bool ScriptRunner::StepPlay(World& world, const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const double now = world.time().time;
    auto locate = [&](const std::string& name) { return Locate(world, c, name); };
    switch (c.kind) {
        case K::PlayToy:
            if (c.hasTarget)
                GameManager::ObjName = c.target;
            else
                GameManager::ObjName.reset();
            // With the menu present its own button handler does the work; elsewhere the toys scene
            // is loaded directly. The command moves on without checking that the scene has
            // changed, which is what wait-scene is for.
            if (UiManager* ui = UiManager::Instance.Get())
                ui->ToyplayBtn();
            else
                world.LoadScene(Scenes::Toys.buildIndex);
            Next();
            return true;
        case K::Drag:
        case K::Swipe:
            // Finger 0 goes down, moves in equal steps a frame, and comes up.
            if (stage_ == 0) {
                auto from = locate(c.name);
                if (!from) return false;
                // A swipe ends at the start plus its offset. A drag replaces that with the place
                // of its target, looked up once now, so a target that moves during the drag is not
                // followed.
                std::optional<Vec2> to = from ? std::optional<Vec2>(*from + c.point) : std::nullopt;
                if (c.kind == K::Drag) to = locate(c.target);
                if (!to) return false;
                fromPoint_ = lastPoint_ = *from;
                toPoint_ = *to;
                Inject(0, PointerAction::Down, *from);
                stage_ = 1;
                stageTime_ = now;
                return false;
            }
            if (stage_ == 1) {
                // The share of the time that has passed, not a count of frames: 0.5 s into a 2 s
                // drag from x 100 to x 300, t is 0.25 and the finger is at 150. A long frame is
                // held at 1 so the finger cannot overshoot, and zero seconds goes straight to the
                // end without dividing by zero.
                const double t = c.seconds > 0 ? std::min(1.0, (now - stageTime_) / c.seconds) : 1.0;
                lastPoint_ = fromPoint_ + (toPoint_ - fromPoint_) * float(t);
                Inject(0, PointerAction::Move, lastPoint_);
                // The move to the end point is sent before the stage changes, and the lift waits
                // for the next call, so the finger is seen to arrive before it comes up. Even a
                // drag of zero seconds therefore takes down, move and up in separate calls.
                if (t >= 1.0 - kTimeEpsilon) stage_ = 2;
                return false;
            }
            if (stage_ == 2) {
                Inject(0, PointerAction::Up, toPoint_);
                stage_ = 3;
                return false;
            }
            Next();
            return true;
        case K::TouchAt: {
            // The object is looked up anew for each touch line, so a move follows it to where it
            // is now.
            auto p = locate(c.name);
            if (!p) return false;
            const PointerAction a = c.touchAction == "down" ? PointerAction::Down
                                    : c.touchAction == "move" ? PointerAction::Move
                                                              : PointerAction::Up;
            Inject(c.value, a, *p);
            if (c.value == 0) lastPoint_ = *p;
            Next();
            return true;
        }
        case K::ExpectActive:
        case K::ExpectInactive: {
            // GameObject::Find would not do here, since an inactive object must be found as well.
            // A missing object fails both checks; expect-object absent is the one that accepts it.
            GameObject* o = FindAny(world, c.name);
            const bool wantActive = c.kind == K::ExpectActive;
            if (!o) {
                Fail(c, "no object '" + c.name + "' in scene '" + world.activeScene().name + "'");
                return false;
            }
            if (o->activeInHierarchy() != wantActive) {
                Fail(c, std::string(wantActive ? "expect-active " : "expect-inactive ") + c.name + ": it is " +
                            (o->activeInHierarchy() ? "active" : o->activeSelf() ? "under an inactive parent" : "inactive"));
                return false;
            }
            Next();
            return true;
        }
        case K::ExpectPrefRange: {
            const int v = PlayerPrefs::GetInt(c.name);
            if (v < c.value || v > c.maxValue) {
                Fail(c, "expect-pref " + c.name + ": expected " + std::to_string(c.value) + ".." +
                            std::to_string(c.maxValue) + ", found " + std::to_string(v) +
                            (PlayerPrefs::HasKey(c.name) ? "" : " (not stored)"));
                return false;
            }
            Next();
            return true;
        }
        default:
            return false;
    }
}

bool ScriptRunner::StepWaitObject(World& world, const ScriptCommand& c, double now) {
    if (stage_ == 0) {
        stage_ = 1;
        stageTime_ = now;
    }
    GameObject* o = GameObject::Find(c.name);
    // Being active is not enough: the hook must also give a point. Unlike Locate, a miss is no
    // failure until the time is up, and a timeout of 0 still gets this one look.
    const bool seen = o && hooks_.locate && hooks_.locate(*o);
    if (seen) {
        Next();
        return true;
    }
    if (now + kTimeEpsilon >= stageTime_ + c.seconds) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", c.seconds);
        Fail(c, "wait-object " + c.name + ": " + (o ? "active but not on screen" : "no active object") +
                    " in scene '" + world.activeScene().name + "' after " + buf + " s");
    }
    return false;
}

bool ScriptRunner::StepObjectCommand(World& world, const ScriptCommand& c) {
    GameObject* o = FindAny(world, c.name);
    if (c.kind == ScriptCommand::Kind::ExpectObject) {
        // Absent therefore covers three cases: no such object, one switched off itself, and one
        // under an inactive parent. The message below says which it was.
        const bool present = o && o->activeInHierarchy();
        if (present != (c.value != 0)) {
            Fail(c, "expect-object " + c.name + (c.value ? " present: " : " absent: ") +
                        (!o               ? "there is no such object"
                         : present        ? "it is active"
                         : o->activeSelf() ? "it is under an inactive parent"
                                           : "it is inactive") +
                        " in scene '" + world.activeScene().name + "'");
            return false;
        }
        Next();
        return true;
    }
    // FindAny also returns inactive objects, so a mesh can be dumped while its object is switched
    // off.
    MeshFilter* filter = o ? o->GetComponent<MeshFilter>() : nullptr;
    const Mesh* mesh = filter ? filter->meshToDraw().get() : nullptr;
    if (!mesh) {
        Fail(c, "dump-mesh " + c.name + ": " + (o ? "it draws no mesh" : "no object of that name") + " in scene '" +
                    world.activeScene().name + "'");
        return false;
    }
    // A relative FILE goes where a screenshot would, beside it.
    const std::string path = ScreenshotPath(c.target);
    const size_t slash = path.rfind('/');
    // The tests run from left to right and writing is the last, so nothing is written for a
    // refused name. A relative FILE must be a bare name: "a.txt" is accepted and "dumps/a.txt" is
    // not, while an absolute path may name its folder. Calling front() is allowed because a word
    // from the script is never empty.
    if (slash == std::string::npos || !DataFolder::IsValidName(std::string_view(path).substr(slash + 1)) ||
        (c.target.front() != '/' && c.target.find('/') != std::string::npos) ||
        !DataFolder(path.substr(0, slash)).WriteAllText(path.substr(slash + 1), MeshDump(o->transform(), *mesh))) {
        Fail(c, "dump-mesh " + c.name + ": " + path + " could not be written");
        return false;
    }
    Next();
    return true;
}

bool ScriptRunner::StepFileCheck(const ScriptCommand& c) {
    const bool wanted = c.kind == ScriptCommand::Kind::ExpectFile;
    const char* op = wanted ? "expect-file " : "expect-no-file ";
    auto where = DataFolder::Resolve(DataFolder::Persistent(), c.name);
    // A name that cannot be resolved fails expect-no-file too; otherwise a mistyped name would
    // pass as a file that is not there.
    if (!where) {
        Fail(c, op + c.name + ": not a file name in the data folder");
        return false;
    }
    const auto& [folder, file] = *where;
    if (folder.Exists(file) != wanted) {
        std::string seen;
        // Lists what the folder does hold, so a file saved under another name shows up in the
        // message.
        for (const std::string& f : folder.List("*")) seen += (seen.empty() ? "" : ", ") + f;
        Fail(c, op + c.name + (wanted ? ": not in " : ": still in ") + folder.Path() + " (it holds: " +
                    (seen.empty() ? "nothing" : seen) + ")");
        return false;
    }
    Next();
    return true;
}

}  // namespace tb
