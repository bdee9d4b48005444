// squeeze-replay --classic --obj MESH.obj --texture TEX.png --script SCRIPT --out OUT [--set NAME=VALUE]...
//
// Sets a classic squeezer up on the mesh (vertex i is the i-th `v` line; normals
// from the faces, the file's own normals ignored; identity pose, so world space is
// the mesh's space) with the red channel of TEX as its dent profile, plays the
// script and writes the positions after the last frame to OUT, one `x y z` line
// per mesh vertex (%.9g). Settings: pressureSpeed, returnSpeed, pressureRadius,
// pressureDeep, at the squeezer's defaults unless --set.
//
// SCRIPT, one command a line (blank lines and # comments skipped):
//   dt S                      frame duration from here on (default 1/60)
//   press PX PY PZ DX DY DZ   a press for the next frame at P along D (a fifth in one frame is ignored)
//   frame [K]                 K whole frames of the squeezer (default 1)
// stdout gets `frame F pressures P` per frame (P the presses it took); the debug
// log goes to stderr. Exit codes: 0 done, 1 OUT could not be written, 2 bad
// arguments, an unreadable file (named) or a malformed line (with its number).
#include "ClassicReplay.h"
#include "ReplayCommon.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Texture2D.h"
#include "softbody/ObjMesh.h"
#include "softbody/TextFields.h"
#include "softbody/TextFileError.h"
#include "softbody/toys/Squeezer.h"

namespace {

using tb::TextFields::ParseFloat;
using tb::TextFields::ParseInt32;

constexpr const char* kUsage =
    "usage: squeeze-replay --classic --obj MESH.obj --texture TEX.png --script SCRIPT --out OUT "
    "[--set NAME=VALUE]...\n";

constexpr const char* kSettingNames = "pressureSpeed, returnSpeed, pressureRadius, pressureDeep";

int Usage(const std::string& problem) { return ReplayUsageProblem({kUsage, {}, {}}, problem); }

struct Command {
    enum class Op { Dt, Press, Frame } op = Op::Frame;
    float seconds = 0;
    glm::vec3 point{0.f};
    glm::vec3 direction{0.f};
    std::int32_t count = 1;
};

bool ParseVec3(const std::vector<std::string_view>& words, std::size_t first, glm::vec3& v) {
    return ParseFloat(words[first], v.x) && ParseFloat(words[first + 1], v.y) && ParseFloat(words[first + 2], v.z);
}

bool ParseScript(std::istream& in, std::vector<Command>& out, tb::TextFileError& error) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (tb::TextFields::IsIgnorable(line)) continue;
        const auto words = tb::TextFields::Words(line);
        const std::string_view name = words[0];
        Command c;
        if (name == "dt") {
            if (words.size() != 2 || !ParseFloat(words[1], c.seconds) || c.seconds < 0.f)
                return tb::Fail(error, lineNumber, "expected `dt S` with S a duration in seconds, 0 or more");
            c.op = Command::Op::Dt;
        } else if (name == "press") {
            if (words.size() != 7 || !ParseVec3(words, 1, c.point) || !ParseVec3(words, 4, c.direction))
                return tb::Fail(error, lineNumber, "expected `press PX PY PZ DX DY DZ`");
            c.op = Command::Op::Press;
        } else if (name == "frame") {
            if (words.size() > 2 || (words.size() == 2 && (!ParseInt32(words[1], c.count) || c.count < 0)))
                return tb::Fail(error, lineNumber, "expected `frame` or `frame K` with K a count of frames");
            c.op = Command::Op::Frame;
        } else {
            return tb::Fail(error, lineNumber, "unknown command `" + std::string(name) + "`");
        }
        out.push_back(c);
    }
    return true;
}

bool SetSetting(tb::Squeezer::Squeezer& s, std::string_view name, float v) {
    if (name == "pressureSpeed") s.pressureSpeed = v;
    else if (name == "returnSpeed") s.returnSpeed = v;
    else if (name == "pressureRadius") s.pressureRadius = v;
    else if (name == "pressureDeep") s.pressureDeep = v;
    else return false;
    return true;
}

}  // namespace

int RunClassicReplay(int argc, char** argv) {
    std::string objPath, texturePath, scriptPath, outPath;
    std::vector<std::pair<std::string, float>> sets;
    const ReplayUsage usage{kUsage, kSettingNames, "--classic"};
    const auto option = [&](std::string_view arg, std::string_view value) -> std::string {
        if (arg == "--obj") {
            objPath = value;
        } else if (arg == "--texture") {
            texturePath = value;
        } else if (arg == "--script") {
            scriptPath = value;
        } else if (arg == "--out") {
            outPath = value;
        } else {
            return "unknown option " + std::string(arg);
        }
        return {};
    };
    // Checked once the squeezer stands, which knows its settings.
    const auto set = [&](std::string_view name, float v) -> std::string {
        sets.emplace_back(std::string(name), v);
        return {};
    };
    if (const auto exitCode = ReadReplayOptions(argc, argv, usage, option, set)) return *exitCode;
    if (objPath.empty() || texturePath.empty() || scriptPath.empty() || outPath.empty())
        return Usage("--obj, --texture, --script and --out are required");

    tb::TextFileError error;
    std::ifstream objFile(objPath);
    if (!objFile) {
        std::cerr << objPath << ": cannot be opened\n";
        return 2;
    }
    tb::ObjMesh obj;
    if (!tb::ObjMesh::Read(objFile, obj, error)) {
        std::cerr << objPath << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }
    std::ifstream textureFile(texturePath, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(textureFile)), std::istreambuf_iterator<char>());
    auto texture = std::make_shared<tb::Texture2D>(1, 1);
    if (!textureFile.is_open() || !texture->LoadImage(png)) {
        std::cerr << texturePath << ": not a readable PNG picture\n";
        return 2;
    }
    std::ifstream scriptFile(scriptPath);
    if (!scriptFile) {
        std::cerr << scriptPath << ": cannot be opened\n";
        return 2;
    }
    std::vector<Command> script;
    if (!ParseScript(scriptFile, script, error)) {
        std::cerr << scriptPath << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }

    auto mesh = std::make_shared<tb::Mesh>("replay");
    mesh->SetVertices(obj.positions);
    mesh->SetTriangles(obj.triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();

    tb::World world;
    tb::Squeezer::Squeezer* squeezer = nullptr;
    {
        tb::World::Construction build(world);
        tb::GameObject& toy = world.CreateObject("ReplayToy");
        toy.AddComponent<tb::MeshFilter>().SetMesh(mesh);
        squeezer = &toy.AddComponent<tb::Squeezer::Squeezer>();
        squeezer->pressureTexture = texture;
        for (const auto& [name, v] : sets)
            if (!SetSetting(*squeezer, name, v))
                return Usage("unknown setting " + name + " (known: " + kSettingNames + ")");
    }

    float dt = 1.f / 60.f;
    long long frame = 0;
    for (const Command& c : script) {
        switch (c.op) {
            case Command::Op::Dt: dt = c.seconds; break;
            case Command::Op::Press: squeezer->AddPressure(c.point, c.direction); break;
            case Command::Op::Frame:
                for (std::int32_t k = 0; k < c.count; ++k) {
                    const int pressures = squeezer->pressureIndex();
                    squeezer->Step(dt);
                    std::cout << "frame " << ++frame << " pressures " << pressures << '\n';
                }
                break;
        }
    }

    std::string text;
    for (const auto& v : squeezer->vertices()) AppendPosition(text, v.current);
    return WritePositions(outPath, text);
}
