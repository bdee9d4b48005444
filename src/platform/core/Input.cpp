#include "platform/core/Input.h"

#include <algorithm>
#include <deque>

namespace tb {
namespace {

struct Event {
    int finger;
    PointerAction action;
    Vec2 position;
};

struct State {
    std::deque<Event> queue;
    std::vector<PointerTouch> touches;  // in the order the fingers went down
    bool primaryDown = false, primaryUp = false, primaryHeld = false;
    int primaryFinger = -1;
    Vec2 pointer{0.f};
};

State& S() {
    static State s;
    return s;
}

PointerTouch* FindTouch(int finger) {
    for (PointerTouch& t : S().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

}  // namespace

void Input::Inject(int fingerId, PointerAction action, Vec2 position) {
    S().queue.push_back({fingerId, action, position});
}

void Input::Reset() { S() = State{}; }

void InputSystem::OnInput(World&) {
    State& s = S();
    // Fingers that ended last frame are gone; the rest stand still until moved.
    std::erase_if(s.touches, [](const PointerTouch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (PointerTouch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.f);
    }
    s.primaryDown = s.primaryUp = false;

    // Apply queued events in order. A finger that went down this frame keeps
    // its release for the next one, and one released this frame its next
    // press, so every tap is seen pressed and released.
    std::vector<int> beganNow;
    while (!s.queue.empty()) {
        Event e = s.queue.front();
        PointerTouch* t = FindTouch(e.finger);
        bool began = std::find(beganNow.begin(), beganNow.end(), e.finger) != beganNow.end();
        bool endedNow = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
        if ((began && e.action != PointerAction::Move) || (endedNow && e.action == PointerAction::Down)) break;
        s.queue.pop_front();
        switch (e.action) {
            case PointerAction::Down:
                if (t) break;  // already down: a repeated press changes nothing
                s.touches.push_back({e.finger, e.position, Vec2(0.f), TouchPhase::Began});
                beganNow.push_back(e.finger);
                break;
            case PointerAction::Move:
                if (!t) break;
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
                break;
            case PointerAction::Up:
            case PointerAction::Cancel:
                if (!t) break;
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = e.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                break;
        }
    }

    // The primary pointer follows the first finger down.
    PointerTouch* primary = s.primaryFinger >= 0 ? FindTouch(s.primaryFinger) : nullptr;
    if (!primary && !s.touches.empty()) {
        primary = &s.touches.front();
        s.primaryFinger = primary->fingerId;
    }
    if (primary) {
        s.pointer = primary->position;
        s.primaryDown = primary->phase == TouchPhase::Began;
        s.primaryUp = primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled;
        s.primaryHeld = !s.primaryUp;
        if (s.primaryUp) s.primaryFinger = -1;
    } else {
        s.primaryHeld = false;
        s.primaryFinger = -1;
    }
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().primaryDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().primaryUp; }
bool Input::GetMouseButton(int button) { return button == 0 && (S().primaryHeld || S().primaryDown); }
Vec2 Input::mousePosition() { return S().pointer; }
int Input::touchCount() { return int(S().touches.size()); }
PointerTouch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return PointerTouch{};
    return S().touches[size_t(index)];
}

}  // namespace tb
