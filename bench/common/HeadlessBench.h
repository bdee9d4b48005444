#pragma once
// The set-up the drawing benchmarks share: a headless renderer of the size
// they measure, and a data folder of the run's own with a toy's snapshot.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/RenderSystem.h"
#include "platform/services/DataFolder.h"

// A headless renderer of width x height; null, with "PROGRAM: no headless GL
// context" and `consequence` on stderr, when this machine gives none.
inline std::unique_ptr<tb::RenderSystem> HeadlessRenderer(const char* program, int width, int height,
                                                          const char* consequence = "") {
    tb::RenderSystemOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    auto renderer = tb::RenderSystem::Create(options);
    if (!renderer) std::fprintf(stderr, "%s: no headless GL context%s\n", program, consequence);
    return renderer;
}

// "GL: renderer, version" and a blank line, at the head of a program's report.
inline void PrintGl(tb::RenderSystem& renderer) {
    std::printf("GL: %s, %s\n\n", renderer.context().RendererName().c_str(), renderer.context().VersionName().c_str());
}

// The persistent data folder for one run, in the temporary folder under
// `name`, holding a stand-in snapshot of `toy` so that the play scene shows
// the toy; removed again when the run ends.
class BenchDataFolder {
public:
    BenchDataFolder(const std::string& name, const std::string& toy)
        : path_((std::filesystem::temp_directory_path() / name).string()) {
        std::filesystem::create_directories(path_);
        tb::DataFolder::SetPersistent(path_);
        const uint8_t png[] = {0x89, 'P', 'N', 'G'};
        tb::DataFolder::Persistent().WriteAllBytes(toy + ".png", png);
    }
    ~BenchDataFolder() { std::filesystem::remove_all(path_); }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;

private:
    std::string path_;
};
