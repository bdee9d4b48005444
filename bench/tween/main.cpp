// tween-bench: one tween step over 1,000 running tweens of each kind (move,
// local turn, number), each measured beside a reference: a plain loop over the
// same 1,000 transforms or numbers that does the same curve and the same write
// with no tween system. The report closes with the time per step and the ratio
// to its reference.
//
// The tweens loop for ever (Yoyo), so none ends while it is timed.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TweenManager.h"
#include "platform/core/Tweens.h"
#include "platform/core/World.h"

namespace {

using namespace tb;

constexpr int kTweens = 1000;
constexpr float kFrame = 1.f / 60.f;

struct Holder : Component {
    std::vector<float> values = std::vector<float>(kTweens, 0.f);
};

struct Scene {
    World world;
    TweenManager& manager = world.AddSystem(std::make_unique<TweenManager>());
    std::vector<Transform*> transforms;
    Holder* holder = nullptr;
    Scene() {
        for (int i = 0; i < kTweens; ++i) {
            Transform& t = world.CreateObject(std::to_string(i)).transform();
            t.SetPosition(Vec3(float(i), 0, 0));
            transforms.push_back(&t);
        }
        holder = &world.CreateObject("holder").AddComponent<Holder>();
    }
};

enum class Kind { Move, LocalTurn, Number };

void Start(Scene& s, Kind kind) {
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = *s.transforms[size_t(i)];
        TweenHandle h;
        switch (kind) {
            case Kind::Move: h = Tweens::Move(t, Vec3(float(i), 5, 5), 1.f); break;
            case Kind::LocalTurn: h = Tweens::LocalRotate(t, Vec3(0, 90, 30), 1.f); break;
            case Kind::Number: {
                float* v = &s.holder->values[size_t(i)];
                h = Tweens::Float([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f, *s.holder);
                break;
            }
        }
        h.SetLoops(-1, LoopType::Yoyo).OnUpdate([] {});
    }
}

void TweenStep(benchmark::State& state, Kind kind) {
    Scene s;
    Start(s, kind);
    s.manager.Step(kFrame);  // read the start values outside the timing
    for (auto _ : state) s.manager.Step(kFrame);
    state.counters["tweens"] = double(s.manager.activeCount());
}

// The same curve and write for every target, by hand.
void Reference(benchmark::State& state, Kind kind) {
    Scene s;
    double time = 0;
    for (auto _ : state) {
        time += kFrame;
        float f = float(time - double(int(time)));
        float e = Evaluate(Ease::OutQuad, f);
        for (int i = 0; i < kTweens; ++i) {
            Transform& t = *s.transforms[size_t(i)];
            switch (kind) {
                case Kind::Move: t.SetPosition(Vector3::Lerp(Vec3(float(i), 0, 0), Vec3(float(i), 5, 5), e)); break;
                case Kind::LocalTurn:
                    t.SetLocalRotation(glm::slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 30), e));
                    break;
                case Kind::Number: s.holder->values[size_t(i)] = e; break;
            }
        }
        benchmark::ClobberMemory();
    }
}

const char* Name(Kind k) {
    switch (k) {
        case Kind::Move: return "Move";
        case Kind::LocalTurn: return "LocalTurn";
        case Kind::Number: return "Number";
    }
    return "?";
}

// Built by appending: GCC 12 warns falsely on `literal + string` here (-Wrestrict).
std::string RunName(const char* group, Kind k) {
    std::string name = group;
    name += '/';
    name += Name(k);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    const Kind kinds[] = {Kind::Move, Kind::LocalTurn, Kind::Number};
    for (Kind k : kinds) {
        benchmark::RegisterBenchmark(RunName("Tweens", k).c_str(), TweenStep, k)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(RunName("Reference", k).c_str(), Reference, k)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nOne step of %d tweens (microseconds) against the plain loop:\n", kTweens);
    std::printf("%-12s %12s %12s %8s\n", "kind", "reference", "tweens", "ratio");
    for (Kind k : kinds) {
        double ref = reporter.Time(RunName("Reference", k));
        double tw = reporter.Time(RunName("Tweens", k));
        std::printf("%-12s %12.2f %12.2f %8.2f\n", Name(k), ref, tw, ref > 0 ? tw / ref : 0);
    }
    benchmark::Shutdown();
    return 0;
}
