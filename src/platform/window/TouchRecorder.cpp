#include "platform/window/TouchRecorder.h"

#include <charconv>
#include <cstdio>

#include "platform/core/CharConv.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"

namespace tb {
namespace {

// The shortest text that reads back as the same number, so a replay injects
// the very positions and waits the very times the window saw.
template <class T>
std::string Exact(T value) {
    char buf[64];
    auto [end, ec] = ToChars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string TouchLine(int finger, const char* action, Vec2 p) {
    return "touch " + std::to_string(finger) + " " + action + " " + Exact(p.x) + " " + Exact(p.y);
}

}  // namespace

TouchRecorder::~TouchRecorder() {
    if (file_) Finish();
}

bool TouchRecorder::Open(const std::string& path, int width, int height) {
    path_ = path;
    width_ = width;
    height_ = height;
    file_ = std::fopen((path + ".part").c_str(), "w");
    if (!file_) {
        Log::Error("Recording cannot be written: " + path);
        return false;
    }
    Line("# touches recorded in the window; replay: toybrew --headless --script FILE --fixed-dt S");
    return true;
}

void TouchRecorder::Line(const std::string& text) {
    if (std::fputs((text + "\n").c_str(), file_) < 0) failed_ = true;
}

void TouchRecorder::Note(int fingerId, PointerAction action, Vec2 position) {
    if (file_) pending_.push_back({fingerId, action, position});
}

void TouchRecorder::OnInput(World& world) {
    if (!file_) return;
    const double now = world.time().time;
    if (frames_++ == 0) {
        // The replay's first command runs in its first frame: waits count from there.
        lastWritten_ = now;
        Line("screen " + std::to_string(width_) + " " + std::to_string(height_));
    } else if (!resized_ && (Screen::Width() != width_ || Screen::Height() != height_)) {
        // (The screen takes the window's size as the first frame draws.)
        resized_ = true;
        Log::Warning("Recording: the window changed size; the touches after it replay at the first size only");
    }
    lastFrame_ = now;
    if (pending_.empty()) return;
    if (now > lastWritten_) Line("wait " + Exact(now - lastWritten_));
    lastWritten_ = now;
    for (const Event& e : pending_) {
        switch (e.action) {
            case PointerAction::Down: Line(TouchLine(e.finger, "down", e.position)); break;
            case PointerAction::Move: Line(TouchLine(e.finger, "move", e.position)); break;
            case PointerAction::Up: Line(TouchLine(e.finger, "up", e.position)); break;
            case PointerAction::Cancel:
                // Scripts have no cancel: the finger lifts off the screen,
                // where nothing takes it for a tap.
                Line("# finger " + std::to_string(e.finger) + " cancelled (the window lost focus)");
                Line(TouchLine(e.finger, "move", Vec2(-1.f)));
                Line(TouchLine(e.finger, "up", Vec2(-1.f)));
                break;
        }
    }
    pending_.clear();
    std::fflush(file_);
}

bool TouchRecorder::Finish() {
    if (!file_) return false;
    if (frames_ > 0 && lastFrame_ > lastWritten_) Line("wait " + Exact(lastFrame_ - lastWritten_));
    bool ok = !failed_;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    const std::string part = path_ + ".part";
    if (ok) ok = std::rename(part.c_str(), path_.c_str()) == 0;
    if (!ok) Log::Error("Recording could not be finished: " + path_);
    return ok;
}

}  // namespace tb
