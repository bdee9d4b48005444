#pragma once
// TouchRecorder: writes what the player does in the window as a script that
// plays it again (--script FILE): every press, move and release of every
// finger, in the frame's pixels, with `wait` lines of game time between the
// frames that applied them.
//
//   screen 540 1170
//   wait 1.25
//   touch 0 down 270 600
//   touch 0 up 270 600
//   wait 0.5
//
// An event is timed by the frame whose input turn applies it, and the script
// runner applies its touches in that same turn, so a replay with the same
// frame times (--fixed-dt) presses in the same frames; on the window's real
// clock each touch lands on the first replayed frame at or after its time.
// The script ends with a wait to the last recorded frame, so a headless
// replay runs exactly as long as the window did.
//
// Lines are written as they come into "<file>.part"; Finish puts the whole
// script in place under its name.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/World.h"

namespace tb {

class TouchRecorder : public EngineSystem {
public:
    TouchRecorder() = default;
    ~TouchRecorder() override;
    TouchRecorder(const TouchRecorder&) = delete;
    TouchRecorder& operator=(const TouchRecorder&) = delete;

    // Starts the script of touches on a frame of `width` x `height` pixels;
    // false (and an error on the log) when it cannot be written.
    bool Open(const std::string& path, int width, int height);
    // One event as the window hands it to the input.
    void Note(int fingerId, PointerAction action, Vec2 position);
    // Times the events noted since the last frame by this frame.
    void OnInput(World& world) override;
    // Ends the script at the last frame and puts it in place; false when any
    // write failed.
    bool Finish();
    const std::string& Path() const { return path_; }

private:
    struct Event {
        int finger;
        PointerAction action;
        Vec2 position;
    };
    void Line(const std::string& text);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<Event> pending_;
    int frames_ = 0;
    bool failed_ = false;
    bool resized_ = false;
    int width_ = 0, height_ = 0;
    double lastWritten_ = 0;  // the frame of the last line written
    double lastFrame_ = 0;
};

}  // namespace tb
