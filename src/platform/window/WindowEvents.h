#pragma once
// The window's events: SDL's mouse and finger events become pointer events of
// the game's input (the mouse is finger 0; fingers get the next free small
// ids), in pixels of the drawn frame with the origin at the bottom-left.
namespace tb {

class TouchRecorder;

class WindowEvents {
public:
    // Every pointer event handed to the input is also noted here (nothing: none).
    void RecordInto(TouchRecorder* recorder) { recorder_ = recorder; }

    // Reads every waiting event. `nativeWindow` is the SDL window; the frame
    // is `frameWidth` x `frameHeight` pixels. Returns false once the player
    // has asked to close the window.
    bool Pump(void* nativeWindow, int frameWidth, int frameHeight);

private:
    static constexpr int kMaxFingers = 10;
    long long fingers_[kMaxFingers] = {};  // SDL finger id of each small id (1..), 0: free
    bool fingerUsed_[kMaxFingers] = {};
    bool mouseDown_ = false;
    TouchRecorder* recorder_ = nullptr;
};

}  // namespace tb
