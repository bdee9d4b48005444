#pragma once
// WavFileWriter: streams a stereo float mix into a 16-bit PCM WAV file.
//
// The samples go to "<path>.part" as they come; Close writes the sizes into
// the header and renames the file into place, so the named file is only ever
// a whole WAV (a run that dies leaves at most the .part file). A mix longer
// than a WAV's 4 GB can hold keeps its first hours and says so once.
#include <cstdint>
#include <cstdio>
#include <string>

namespace tb {

class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Starts a file of `frequency` stereo frames a second; false (and an
    // error on the log) when it cannot be written.
    bool Open(const std::string& path, int frequency);
    bool IsOpen() const { return file_ != nullptr; }
    // Appends `frames` interleaved left/right frames; values beyond -1..1 clip.
    void Write(const float* stereo, int64_t frames);
    // Appends `frames` frames of silence.
    void WriteSilence(int64_t frames);
    // Finishes the file and puts it in place; false when any write failed
    // (the partial file is then removed).
    bool Close();
    int64_t FramesWritten() const { return frames_; }
    const std::string& Path() const { return path_; }

private:
    void Append(const int16_t* samples, size_t count);

    std::FILE* file_ = nullptr;
    std::string path_;
    int frequency_ = 0;
    int64_t frames_ = 0;
    bool failed_ = false;
    bool full_ = false;
};

}  // namespace tb
