/*
 * Tests the squeeze simulation from set-up to long runs: the arrays built from a vertex cache, the
 * passes within a frame, the limit on how far a wave travels, the four touch slots, and agreement
 * between pass modes and worker counts. A frame is UpdateVertecies, which moves the simulated
 * vertices and returns its number of passes, then UpdateMesh, which copies them to the mesh
 * positions. The long scenarios replay the same scripted touches on a simulation set to
 * LiteralScan and on one left in its default mode, then compare the two bit for bit.
 */
#include "softbody/SqueezeSimulation.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include "CountingAllocator.h"
#include "SqueezeShapes.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

using test::Chain;
using test::CacheOf;
using test::Grid;
using test::IcoSphere;

constexpr std::string_view kEmptyCache =
    "Need to create cache in editor. Find script in inspector. Right click. Recreate cache";
// The 56 is the index of the last pass. Passes count from 0, so a frame cut off there returns 57.
constexpr std::string_view kLoopLimit = "To vertex updated 56 times. Force interrupt loop";

class SqueezeSimulationTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }

    // A negative meshVertices stands for one mesh vertex per cache entry. Zero is taken as a real
    // count and gives a simulation without mesh positions, enough for tests that look only at the
    // simulated vertices.
    std::unique_ptr<SqueezeSimulation> Make(std::vector<VertexCache> cache, int meshVertices = -1,
                                            const SqueezerSettings& settings = {}, float dt0 = 1.f / 60.f) {
        // The size has to be read here, before the next line moves the cache away.
        if (meshVertices < 0) meshVertices = int(cache.size());
        return std::make_unique<SqueezeSimulation>(std::move(cache), meshVertices, settings, dt0, jobs);
    }

    // The order matters: UpdateMesh copies what UpdateVertecies has just computed, and swapped
    // round the mesh would lag one frame behind.
    static void Frames(SqueezeSimulation& sim, int count) {
        for (int i = 0; i < count; ++i) {
            sim.UpdateVertecies();
            sim.UpdateMesh();
        }
    }

    // Vertices() shows the live array that the next frame changes, so a before-and-after check
    // needs this copy. The connection pointers in it still point into sim and are good only as
    // long as sim lives.
    static std::vector<VertexData> Copy(const SqueezeSimulation& sim) {
        return {sim.Vertices().begin(), sim.Vertices().end()};
    }

    // Make hands this pool to each simulation it builds; a test that needs another worker count
    // makes a pool of its own.
    JobSystem jobs{4};
};

// index and duplicates are mesh vertices that take this entry's position, while neighbours are
// places in the cache. Mixing up the two numberings goes unnoticed as long as each entry has the
// same number in both.
VertexCache Entry(glm::vec3 p, int index, std::vector<std::int32_t> duplicates, std::vector<std::int32_t> neighbours) {
    VertexCache e;
    e.position = p;
    e.index = index;
    e.duplicatedMeshIndexes = std::move(duplicates);
    e.neighboursCacheIndexes = std::move(neighbours);
    return e;
}

// ---------------------------------------------------------------------------
// Set-up: the arrays built from the cache

TEST_F(SqueezeSimulationTest, ConnectionsFollowTheNeighbourListsBackToBack) {
    // Neighbour counts of 2, 0, 3 and 0 make the four vertices' connections start at 0, 2, 2 and 5
    // of one shared array.
    auto sim = Make({Entry({0, 0, 0}, 0, {}, {2, 1}),
                     Entry({1, 0, 0}, 1, {}, {}),
                     Entry({0, 2, 0}, 2, {}, {0, 0, 3}),  // listed twice: two connections
                     Entry({0, 0, 3}, 3, {}, {})});
    const auto v = sim->Vertices();
    const auto c = sim->Connections();
    ASSERT_EQ(v.size(), 4u);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(v[0].connectionsPtr, &c[0]);
    EXPECT_EQ(v[0].connectionCount, 2);
    // An empty list: no connections, and the pointer is where the next vertex's start.
    EXPECT_EQ(v[1].connectionCount, 0);
    EXPECT_EQ(v[1].connectionsPtr, v[2].connectionsPtr);
    EXPECT_EQ(v[2].connectionsPtr, &c[2]);
    EXPECT_EQ(v[2].connectionCount, 3);
    EXPECT_EQ(v[3].connectionCount, 0);
    // Written as data() + size() because c[5] would index past the last element.
    EXPECT_EQ(v[3].connectionsPtr, c.data() + c.size());  // the end, for the last vertex

    EXPECT_EQ(c[0].vertexPtr, &v[2]);
    EXPECT_EQ(c[1].vertexPtr, &v[1]);
    EXPECT_EQ(c[2].vertexPtr, &v[0]);
    EXPECT_EQ(c[3].vertexPtr, &v[0]);
    EXPECT_EQ(c[4].vertexPtr, &v[3]);
    // initDistance is the neighbour's rest position minus the vertex's own. From (0, 2, 0) to (0,
    // 0, 3) that is (0, -2, 3), with a square of 4 + 9 = 13.
    EXPECT_EQ(c[0].initDistance, glm::vec3(0, 2, 0));
    EXPECT_EQ(c[0].initSqrDistance, 4.f);
    EXPECT_EQ(c[2].initDistance, glm::vec3(0, -2, 0));
    EXPECT_EQ(c[4].initDistance, glm::vec3(0, -2, 3));
    EXPECT_EQ(c[4].initSqrDistance, 13.f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // This index does not carry the entry's mesh index: it is 0 after set-up even for the
        // entries with mesh indexes 1 to 3.
        EXPECT_EQ(v[i].index, 0);
        EXPECT_EQ(v[i].init, sim->VerticesCache()[i].position);
        EXPECT_EQ(v[i].current, v[i].init);
        EXPECT_EQ(v[i].loopIndex, 0);
    }
}

TEST_F(SqueezeSimulationTest, WriteBackAfterSetUpReproducesTheCache) {
    // Mesh vertex 4 belongs to no entry; 5 is named twice by entry 1.
    auto sim = Make({Entry({0.1f, 0.2f, 0.3f}, 2, {0, 3}, {1}), Entry({-1, 4, 0.5f}, 1, {5, 5}, {0})}, 6);
    for (const glm::vec3& p : sim->VerticesPositions()) EXPECT_EQ(p, glm::vec3(0.f));  // zero until written
    sim->UpdateMesh();
    // A view of the live positions: the checks after Frames read the new values through it without
    // fetching it again.
    const auto pos = sim->VerticesPositions();
    ASSERT_EQ(pos.size(), 6u);
    // Entry 0 writes its own mesh index 2 as well as the duplicates 0 and 3, so one simulated
    // vertex feeds three mesh vertices.
    for (int m : {0, 2, 3}) EXPECT_EQ(pos[std::size_t(m)], glm::vec3(0.1f, 0.2f, 0.3f));
    for (int m : {1, 5}) EXPECT_EQ(pos[std::size_t(m)], glm::vec3(-1, 4, 0.5f));
    EXPECT_EQ(pos[4], glm::vec3(0.f));

    // Squeezed, the seam copies move together and the unnamed vertex stays at the origin.
    sim->StartTouch(0, glm::vec3(0.1f, 0.2f, 0.3f));
    Frames(*sim, 5);
    EXPECT_NE(pos[0], glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(pos[0], sim->Vertices()[0].current);
    EXPECT_EQ(pos[2], pos[0]);
    EXPECT_EQ(pos[3], pos[0]);
    EXPECT_EQ(pos[4], glm::vec3(0.f));
}

TEST_F(SqueezeSimulationTest, EmptyCacheIsReportedAndLeavesTheMeshAtTheOrigin) {
    LogCapture log;
    auto sim = Make({}, 3);
    EXPECT_EQ(log.Count(LogLevel::Error, kEmptyCache), 1);
    sim->StartTouch(0, glm::vec3(0.f));
    // A touch is active, but there is no vertex to press and so no wave to spread: one pass is all
    // the frame takes.
    EXPECT_EQ(sim->UpdateVertecies(), 1);
    sim->UpdateMesh();
    for (const glm::vec3& p : sim->VerticesPositions()) EXPECT_EQ(p, glm::vec3(0.f));
    // The line from set-up stays the only one; touches and frames on an empty cache add no further
    // report.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SqueezeSimulationTest, DamagedCacheIndexesAreLeftOutAndReported) {
    LogCapture log;
    // Of entry 0's neighbours, 9 and -2 lie outside the two entries, and its duplicates 7 and -1
    // lie outside the two mesh vertices. What remains is one connection in each direction, two in
    // all.
    auto sim = Make({Entry({0, 0, 0}, 0, {7, -1}, {1, 9, -2}), Entry({1, 0, 0}, 1, {}, {0})}, 2);
    EXPECT_EQ(sim->Vertices()[0].connectionCount, 1);
    EXPECT_EQ(sim->Connections().size(), 2u);
    // The bad indexes are summed up in one line per kind, so the count in the text is 2 and the
    // number of log lines is 1.
    EXPECT_EQ(log.Count(LogLevel::Error, "Vertex cache names 2 neighbours outside the cache; they get no connection"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Vertex cache names 2 mesh vertices outside the mesh; they are not written"), 1);
    sim->StartTouch(0, glm::vec3(0.f));
    Frames(*sim, 3);
    EXPECT_EQ(sim->VerticesPositions()[0], sim->Vertices()[0].current);
}

TEST_F(SqueezeSimulationTest, PressureDirectionSetsBothMatrices) {
    auto sim = Make(Chain(2, 0.5f));
    EXPECT_EQ(sim->Job().pressureDirection, glm::vec3(0, 0, 1));
    EXPECT_EQ(sim->Job().toPressureSpace, glm::mat4(1.f));
    const glm::vec3 d = glm::normalize(glm::vec3(0.2f, -0.6f, 0.7f));
    sim->UpdatePressureDirection(d);
    EXPECT_EQ(sim->Job().pressureDirection, d);
    EXPECT_EQ(sim->Job().toPressureSpace, CreateTransitionMatrix(d));
    // For a pure rotation the transpose is also the inverse, so this matrix leads back from
    // pressure space to object space.
    EXPECT_EQ(sim->Job().toObjectSpace, glm::transpose(CreateTransitionMatrix(d)));
}

// ---------------------------------------------------------------------------
// Frames

TEST_F(SqueezeSimulationTest, FrameWithoutTouchRunsOnePassOfReturnToRest) {
    auto sim = Make(CacheOf(Grid(15, 0.04f)));
    sim->StartTouch(0, glm::vec3(0.f));
    Frames(*sim, 8);
    sim->StopTouch(0);
    const std::vector<VertexData> before = Copy(*sim);
    EXPECT_EQ(sim->UpdateVertecies(), 1);
    EXPECT_EQ(sim->UpdateFlag(), 0);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const VertexData& v = sim->Vertices()[i];
        // Uses the job's own Lerp so that the rounding is the same and the result can be compared
        // exactly, without a tolerance.
        EXPECT_EQ(v.current, SqueezerJob::Lerp(before[i].current, before[i].init, sim->Job().returnSpeed));
        // A frame without touches leaves the ring numbers of the last pressed frame in place, so a
        // nonzero loopIndex does not mean that a wave is running.
        EXPECT_EQ(v.loopIndex, before[i].loopIndex);
        moved += v.current != before[i].current ? 1 : 0;
    }
    // Without this the loop would also pass on a mesh that was never dented; more than 50 of the
    // 225 vertices must have moved.
    EXPECT_GT(moved, 50);
}

// A toy whose return to rest has stopped changing any bit skips the pass: it keeps the
// literal scan's positions while it rests and wakes with the next touch.
TEST_F(SqueezeSimulationTest, SettledToyKeepsThePlainScansPositionsAndWakesOnTouch) {
    JobSystem single(1);
    const std::vector<VertexCache> cache = CacheOf(Grid(9, 0.04f));
    SqueezeSimulation literal(cache, 0, SqueezerSettings{}, 1.f / 60.f, single);
    literal.SetPassMode(SqueezeSimulation::PassMode::LiteralScan);
    auto fast = Make(cache, 0);
    // Applies one action to both simulations and then runs a frame of each, so that they stay in
    // step. Calling UpdateVertecies on just one of them elsewhere would spoil the hash comparisons
    // below.
    auto both = [&](auto&& act) {
        act(literal);
        act(*fast);
        literal.UpdateVertecies();
        fast->UpdateVertecies();
    };
    both([](SqueezeSimulation&) {});
    EXPECT_TRUE(fast->Settled()) << "at rest from set-up";
    both([](SqueezeSimulation& s) { s.StartTouch(0, glm::vec3(0.01f, 0.f, -0.1f)); });
    EXPECT_FALSE(fast->Settled());
    both([](SqueezeSimulation& s) { s.StopTouch(0); });
    EXPECT_FALSE(fast->Settled()) << "springing back";
    int frames = 0;
    // The bound ends the loop should the positions never stop changing, and the ASSERT after it
    // turns that case into a failure.
    while (!fast->Settled() && frames < 20000) {
        both([](SqueezeSimulation&) {});
        ++frames;
    }
    ASSERT_TRUE(fast->Settled());
    // The settled toy skips its pass in these frames while the literal scan still runs in full, so
    // the hashes agree only if the scan has no bit left to change.
    for (int i = 0; i < 3; ++i) both([](SqueezeSimulation&) {});
    EXPECT_EQ(test::PositionHash(*fast), test::PositionHash(literal));
    both([](SqueezeSimulation& s) { s.StartTouch(1, glm::vec3(-0.05f, 0.02f, -0.1f)); });
    EXPECT_FALSE(fast->Settled());
    EXPECT_EQ(test::PositionHash(*fast), test::PositionHash(literal));
    // A fresh simulation gives the hash of untouched positions. Ending on that value would mean
    // that the comparison above had looked at two undisturbed toys.
    EXPECT_NE(test::PositionHash(*fast), test::PositionHash(SqueezeSimulation(cache, 0, SqueezerSettings{}, 1.f / 60.f, single)));
}

TEST_F(SqueezeSimulationTest, TouchInFrontOfTheSurfaceOnlyDrags) {
    // The grid lies 1 behind the finger, deeper than any dent: nothing sinks and no
    // wave starts, but the finger's movement drags what lies within 1.5 × 0.2 across.
    auto sim = Make(CacheOf(Grid(21, 0.03f)));
    sim->StartTouch(0, glm::vec3(0, 0, -1));
    EXPECT_EQ(sim->UpdateVertecies(), 1);
    for (const VertexData& v : sim->Vertices()) EXPECT_EQ(v.current, v.init);

    sim->UpdateTouch(0, glm::vec3(0.02f, 0, -1));
    const std::vector<VertexData> before = Copy(*sim);
    EXPECT_EQ(sim->UpdateVertecies(), 1);
    // The finger has slid 0.02 of the 0.4 it may travel, which leaves a strength of 1 - 0.05 =
    // 0.95.
    const float mult = 1.f - 0.02f / 0.4f;
    const float moveRadiusSqr = 0.3f * 0.3f;
    int dragged = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const glm::vec3 p = before[i].current;
        const VertexData& v = sim->Vertices()[i];
        // Measured from the finger's new place and only across the pressure direction; the 1
        // between finger and grid along z does not count, or nothing would be in reach.
        const float d2 = (p.x - 0.02f) * (p.x - 0.02f) + p.y * p.y;
        // The finger's step × its strength × moveSpeedMult 0.5 × a fall-off that reaches zero at
        // the radius. Right under the finger that is 0.02 × 0.95 × 0.5 = 0.0095.
        const float expectedDx = d2 > moveRadiusSqr ? 0.f : 0.02f * mult * 0.5f * (1.f - d2 / moveRadiusSqr);
        EXPECT_NEAR(v.current.x - p.x, expectedDx, 1e-7f) << "vertex " << i;
        EXPECT_EQ(v.current.y, p.y);
        EXPECT_EQ(v.current.z, p.z);
        EXPECT_EQ(v.loopIndex, 0);
        dragged += expectedDx > 0.f ? 1 : 0;
    }
    EXPECT_GT(dragged, 100);
}

TEST_F(SqueezeSimulationTest, TouchWithoutStrengthLeavesTheMeshAlone) {
    auto sim = Make(CacheOf(Grid(15, 0.04f)));
    sim->StartTouch(1, glm::vec3(-0.1f, 0, 0));
    Frames(*sim, 4);
    // Slid the whole maxMoveDistance: no dent, no drag, and no return to rest either.
    sim->UpdateTouch(1, glm::vec3(0.3f, 0, 0));
    ASSERT_EQ(sim->GetTouchFromJob(1).pressureMult, 0.f);
    const std::vector<VertexData> before = Copy(*sim);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(sim->UpdateVertecies(), 1);
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(sim->Vertices()[i].current, before[i].current);
    }
}

TEST_F(SqueezeSimulationTest, PressedVerticesSinkAlongThePressureDirection) {
    VertexCache lone = Entry({0, 0, 0}, 0, {}, {});
    auto sim = Make({lone});
    const glm::vec3 d = glm::normalize(glm::vec3(1, 1, 0));
    sim->UpdatePressureDirection(d);
    sim->StartTouch(0, glm::vec3(0.f));
    EXPECT_EQ(sim->UpdateVertecies(), 2);  // pressed, then one wave pass that marks nobody
    const glm::vec3 moved = sim->Vertices()[0].current;
    EXPECT_GT(glm::length(moved), 0.f);
    // A cross product near zero only shows that the two are parallel, either way round; the
    // positive dot product below settles that the vertex moved along d and not against it.
    EXPECT_NEAR(glm::length(glm::cross(moved, d)), 0.f, 1e-7f);
    EXPECT_GT(glm::dot(moved, d), 0.f);
}

TEST_F(SqueezeSimulationTest, NoMoveDistanceHoldsEveryVertexAtRest) {
    SqueezerSettings s;
    s.maxMoveDistance = 0.f;
    auto lone = Make({Entry({0.5f, 0, 0}, 0, {}, {})}, 1, s);
    lone->StartTouch(0, glm::vec3(0.5f, 0, 0));
    for (int frame = 0; frame < 5; ++frame) {
        lone->UpdateVertecies();
        // Exact, since a lone vertex has no neighbour to follow. The grid below gets a tolerance
        // because its vertices are also moved by the follow step, which may leave rounding behind.
        EXPECT_EQ(lone->Vertices()[0].current, glm::vec3(0.5f, 0, 0));
    }
    auto grid = Make(CacheOf(Grid(11, 0.05f)), -1, s);
    grid->StartTouch(0, glm::vec3(0.f));
    grid->StartTouch(3, glm::vec3(0.1f, 0.1f, 0));
    for (int frame = 0; frame < 5; ++frame) {
        // More than two passes shows that the wave still spreads: a move distance of zero pins the
        // positions, not the marking.
        EXPECT_GT(grid->UpdateVertecies(), 2);
        for (const VertexData& v : grid->Vertices()) EXPECT_NEAR(glm::distance(v.current, v.init), 0.f, 1e-6f);
    }
}

TEST_F(SqueezeSimulationTest, UnconnectedPieceStaysPutWhileTheOtherIsPressed) {
    // Two chains far apart; B is dented first and let go, then A is pressed.
    std::vector<VertexCache> cache = Chain(12, 0.05f);
    // Both offsets are 12, so piece B's links stay within entries 12 to 23 and no connection joins
    // the two chains.
    for (VertexCache& e : Chain(12, 0.05f, glm::vec3(0, 2, 0), 12, 12)) cache.push_back(e);
    auto sim = Make(cache);
    sim->StartTouch(0, glm::vec3(0.1f, 2, 0));
    Frames(*sim, 6);
    sim->StopTouch(0);
    sim->StartTouch(2, glm::vec3(0.1f, 0, 0));
    Frames(*sim, 1);
    // Taken after A's first frame, so whatever that frame still does to B is already in the
    // snapshot and the loop compares steady frames only.
    const std::vector<VertexData> pieceB(sim->Vertices().begin() + 12, sim->Vertices().end());
    // B must be visibly dented, or staying put could not be told from being at rest.
    for (const VertexData& v : pieceB) ASSERT_NE(v.current, v.init);
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_GT(sim->UpdateVertecies(), 2);
        for (std::size_t i = 0; i < pieceB.size(); ++i) {
            // Compares the whole entry, loopIndex and pointers included: B must be neither moved
            // nor marked anew.
            EXPECT_EQ(std::memcmp(&sim->Vertices()[12 + i], &pieceB[i], sizeof(VertexData)), 0) << "vertex " << 12 + i;
        }
    }
    EXPECT_NE(sim->Vertices()[2].current, sim->Vertices()[2].init);
    // Once no touch is active, B drifts back too.
    sim->StopTouch(2);
    sim->UpdateVertecies();
    for (std::size_t i = 0; i < pieceB.size(); ++i) EXPECT_NE(sim->Vertices()[12 + i].current, pieceB[i].current);
}

// passes is what UpdateVertecies returns. Pass 0 presses the first vertex, each later pass marks
// one more, and a last one finds nobody, so n vertices take n + 1 passes until the limit holds the
// count at 57.
struct RingCase {
    int chainLength;
    int passes;
    bool limitReached;
};

// Each chain length runs in both pass modes, so the limit, its report and the ring numbers have to
// be the same in either.
class RingLimitTest : public SqueezeSimulationTest,
                      public ::testing::WithParamInterface<std::tuple<RingCase, SqueezeSimulation::PassMode>> {};

// A chain pressed at one end carries the wave one vertex per pass: vertex k is on
// ring k + 1. Pass 56 is the last one and always reports, marks or no marks.
TEST_P(RingLimitTest, WaveStopsAfterPass56AndReportsEveryFrame) {
    const auto [c, mode] = GetParam();
    // A spacing of 0.5 is more than the default press radius of 0.2, so the touch presses vertex 0
    // alone and the wave starts from a single vertex.
    auto sim = Make(Chain(c.chainLength, 0.5f));
    sim->SetPassMode(mode);
    sim->StartTouch(0, glm::vec3(0.f));
    LogCapture log;
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(sim->UpdateVertecies(), c.passes);
        // The report is repeated in every frame that reaches the limit, not just the first, so the
        // count follows the frame number.
        EXPECT_EQ(log.Count(LogLevel::Error, kLoopLimit), c.limitReached ? frame : 0);
    }
    EXPECT_EQ(log.Lines().size(), c.limitReached ? 3u : 0u);
    const auto v = sim->Vertices();
    for (int k = 0; k < c.chainLength; ++k) {
        // The vertex at k = kMaxLoopIndex still receives its ring number; those after it are not
        // reached and keep 0.
        const int expected = k <= SqueezerJob::kMaxLoopIndex ? k + 1 : 0;
        EXPECT_EQ(v[std::size_t(k)].loopIndex, expected) << "vertex " << k;
    }
    // Marked but beyond the limit: it never follows nor returns while the touch lasts.
    if (c.chainLength > 56) {
        EXPECT_EQ(v[56].current, v[56].init);
    }
}

// The lengths straddle the limit: 55 vertices finish on pass 55 without a report, 56 need pass 56,
// which reports although nobody is left to mark, and 57 and 90 are cut off there.
INSTANTIATE_TEST_SUITE_P(
    Chains, RingLimitTest,
    ::testing::Combine(::testing::Values(RingCase{1, 2, false}, RingCase{2, 3, false}, RingCase{55, 56, false},
                                         RingCase{56, 57, true}, RingCase{57, 57, true}, RingCase{90, 57, true}),
                       ::testing::Values(SqueezeSimulation::PassMode::Frontier,
                                         SqueezeSimulation::PassMode::LiteralScan)));

// ---------------------------------------------------------------------------
// Touch slots

TEST_F(SqueezeSimulationTest, StartTouchOverwritesTheSlotInPressureSpace) {
    auto sim = Make(Chain(3, 0.1f));
    const glm::vec3 d = glm::normalize(glm::vec3(0, 1, 1));
    sim->UpdatePressureDirection(d);
    const glm::vec3 p(0.1f, 0.2f, 0.3f);
    EXPECT_TRUE(sim->StartTouch(2, p));
    sim->UpdateTouch(2, p + glm::vec3(0.1f, 0, 0));
    EXPECT_TRUE(sim->StartTouch(2, p));  // active: restarted at the new point
    const Touch t = sim->GetTouchFromJob(2);
    // Reading slot 2 by its id must give the same bytes as the job's touch2 field.
    EXPECT_EQ(std::memcmp(&t, &sim->Job().touch2, sizeof t), 0);
    // A restart has to equal a first press at p byte for byte, so nothing of the UpdateTouch in
    // between may linger.
    const Touch expected = Touch::Started(p, CreateTransitionMatrix(d));
    EXPECT_EQ(std::memcmp(&t, &expected, sizeof t), 0);
    EXPECT_EQ(sim->GetTouchCount(), 1);
}

TEST_F(SqueezeSimulationTest, UpdateTouchMovesOnlyActiveSlots) {
    auto sim = Make(Chain(3, 0.1f));
    LogCapture log;
    sim->UpdateTouch(1, glm::vec3(1.f));
    EXPECT_FALSE(sim->GetTouchFromJob(1).isActive);
    EXPECT_EQ(sim->GetTouchFromJob(1).localCurrentPosition, glm::vec3(0.f));
    sim->StartTouch(1, glm::vec3(0.f));
    sim->UpdateTouch(1, glm::vec3(0.1f, 0, 0));
    EXPECT_EQ(sim->GetTouchFromJob(1).localCurrentPosition, glm::vec3(0.1f, 0, 0));
    // 1 - 0.1 / 0.4 = 0.75, with the default maxMoveDistance of 0.4.
    EXPECT_NEAR(sim->GetTouchFromJob(1).pressureMult, 0.75f, 1e-6f);
    // Moving a free slot is ignored without a word; the warnings are kept for ids outside the
    // slots.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SqueezeSimulationTest, StopTouchKeepsTheSlotsValues) {
    auto sim = Make(Chain(3, 0.1f));
    sim->StartTouch(0, glm::vec3(0.f));
    sim->StartTouch(3, glm::vec3(0.2f, 0, 0));
    sim->UpdateTouch(3, glm::vec3(0.25f, 0, 0));
    EXPECT_EQ(sim->GetTouchCount(), 2);
    const Touch before = sim->GetTouchFromJob(3);
    EXPECT_TRUE(sim->StopTouch(3));
    Touch after = sim->GetTouchFromJob(3);
    EXPECT_FALSE(after.isActive);
    // With the flag set back by hand the two copies can be compared as a whole, which shows that
    // stopping changed isActive and nothing else.
    after.isActive = true;
    EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
    EXPECT_EQ(sim->GetTouchCount(), 1);
    sim->UpdateTouch(3, glm::vec3(1.f));  // inactive now: ignored
    EXPECT_EQ(sim->GetTouchFromJob(3).localCurrentPosition, glm::vec3(0.25f, 0, 0));
}

class TouchIdTest : public SqueezeSimulationTest, public ::testing::WithParamInterface<int> {};

// A fifth finger (or a negative id) is refused by each operation with its own
// warning, and no slot changes.
TEST_P(TouchIdTest, IdsOutsideTheFourSlotsAreRefusedWithAWarning) {
    const int id = GetParam();
    auto sim = Make(Chain(3, 0.1f));
    // Puts a real touch in slot 0, so that a wrong id that ended up there would change its values
    // and be noticed.
    sim->StartTouch(0, glm::vec3(0.05f, 0, 0));
    // A copy of the whole job, since a refused call must leave the settings and matrices alone as
    // well as the slots.
    const SqueezerJob before = sim->Job();
    LogCapture log;
    EXPECT_FALSE(sim->StartTouch(id, glm::vec3(0.f)));
    sim->UpdateTouch(id, glm::vec3(0.f));
    EXPECT_FALSE(sim->StopTouch(id));
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0], (LogLine{LogLevel::Warning, "Can't add touch with id more than 4"}));
    EXPECT_EQ(log.Lines()[1], (LogLine{LogLevel::Warning, "Can't update tocuh with id more than 4"}));
    EXPECT_EQ(log.Lines()[2], (LogLine{LogLevel::Warning, "Can't stop touch with id more than 4"}));
    EXPECT_EQ(std::memcmp(&sim->Job(), &before, sizeof before), 0);
    // Reading a slot that does not exist yields an inactive touch, and the write below is dropped
    // without reaching the job.
    EXPECT_FALSE(sim->GetTouchFromJob(id).isActive);
    sim->SetTouchToJob(id, Touch::Started(glm::vec3(1.f), glm::mat4(1.f)));
    EXPECT_EQ(std::memcmp(&sim->Job(), &before, sizeof before), 0);
}

// 4 is the first id past the slots 0 to 3, and -1 would slip through a check of the upper bound
// alone.
INSTANTIATE_TEST_SUITE_P(OutOfRange, TouchIdTest, ::testing::Values(4, 5, 1000, -1));

// ---------------------------------------------------------------------------
// The frontier passes against the literal scan, worker counts, allocation

// Four fingers on the front of a unit sphere seen along +z (the front is z < 0),
// each circling near its start point; finger 2 lets go for a while.
void FourMovingTouches(SqueezeSimulation& sim, int frame) {
    const glm::vec3 starts[4] = {{-0.45f, 0.45f, -0.77f}, {0.45f, 0.45f, -0.77f}, {-0.45f, -0.45f, -0.77f},
                                 {0.45f, -0.45f, -0.77f}};
    for (int id = 0; id < 4; ++id) {
        // Finger 2 is lifted at frame 30 and pressed again at 45. The updates it gets in between
        // go to a free slot and are ignored.
        if (frame == 0 || (id == 2 && frame == 45)) {
            sim.StartTouch(id, starts[id]);
        } else if (id == 2 && frame == 30) {
            sim.StopTouch(id);
        } else {
            const float a = float(frame) * 0.15f + float(id);
            // Taking away the value at frame 0 makes each path begin at its start point. A circle
            // of radius 0.08 then stays within 0.16 of it, so with a maxMoveDistance of 0.4 the
            // strength does not fall below about 0.6.
            const glm::vec3 circle(std::cos(a) - std::cos(float(id)), std::sin(a) - std::sin(float(id)), 0.f);
            sim.UpdateTouch(id, starts[id] + 0.08f * circle);
        }
    }
}

// A long chain pressed at one end and dragged along: the wave hits the limit.
void DraggedChainEnd(SqueezeSimulation& sim, int frame) {
    // The remainders make the finger creep forward and jump back: x climbs to 0.038 within 20
    // frames, y to 0.006 within 7.
    if (frame == 0) sim.StartTouch(1, glm::vec3(0.f));
    else sim.UpdateTouch(1, glm::vec3(0.002f * float(frame % 20), 0.001f * float(frame % 7), 0.f));
    // Later frames still call UpdateTouch, which a stopped slot ignores, so from here on the chain
    // springs back.
    if (frame == 80) sim.StopTouch(1);
}

// One finger, then none for a while (the toy springs back), then another finger on the
// far side of the sphere, whose wave crosses where the first dent was.
void FingersTakingTurns(SqueezeSimulation& sim, int frame) {
    if (frame < 30) {
        FourMovingTouches(sim, frame);
        // Fingers 1 to 3 are let go again before the frame is computed, so finger 0 alone presses
        // during this stretch.
        for (int id = 1; id < 4; ++id) sim.StopTouch(id);
    } else if (frame == 30) {
        sim.StopTouch(0);
    } else if (frame == 45) {
        sim.StartTouch(3, glm::vec3(0.45f, -0.45f, -0.77f));
    } else if (frame > 45) {
        sim.UpdateTouch(3, glm::vec3(0.45f + 0.002f * float(frame % 9), -0.45f, -0.77f));
    }
}

// One finger pressing just in front of a flat grid and sliding across it.
void SlidingOnAGrid(SqueezeSimulation& sim, int frame) {
    // The slide covers 0.096 in 24 steps and then starts over, well short of the 0.4 at which the
    // finger would lose its strength.
    if (frame == 0) sim.StartTouch(0, glm::vec3(0.05f, 0.02f, -0.1f));
    else sim.UpdateTouch(0, glm::vec3(0.05f + 0.004f * float(frame % 25), 0.02f, -0.1f));
}

struct Scenario {
    const char* name;
    // A function and not a ready cache: nothing is built while the tests are being registered, and
    // each simulation gets a cache of its own.
    std::vector<VertexCache> (*cache)();
    void (*play)(SqueezeSimulation&, int frame);
    glm::vec3 direction;
    // FrontierTest applies this one value to the wave passes and to the pressure passes.
    int batchesPerThread = SqueezeSimulation::kDefaultWaveBatchesPerThread;
    SqueezerSettings settings = {};
};

// An icosphere of n subdivisions has 10 × 4^n + 2 vertices: 642 for n = 3 and 2562 for n = 4.
std::vector<VertexCache> Sphere642() { return CacheOf(IcoSphere(3)); }
std::vector<VertexCache> Sphere2562() { return CacheOf(IcoSphere(4)); }
// Longer than the 57 vertices a wave can mark, so pressing one end runs into the limit.
std::vector<VertexCache> Chain80() { return Chain(80, 0.05f); }
// A grid, and beside it a chain of its own behind the press depth, every y of it -0:
// the chain is dragged in part and never joins a wave, so a step that adds +0 where
// the plain scan leaves a coordinate alone turns its -0 into +0, which the hash sees.
std::vector<VertexCache> GridBesideAChain() {
    std::vector<VertexCache> cache = CacheOf(Grid(21, 0.02f));
    const int offset = int(cache.size());
    // Both offsets are the size of the grid's cache, so the chain's links and mesh indexes begin
    // right after the grid's.
    std::vector<VertexCache> chain = Chain(26, 0.02f, glm::vec3(0.1f, 0.f, 0.5f), offset, offset);
    // Set afterwards because Chain adds a +0 to the start point, and -0 + 0 is +0: a -0 passed in
    // as the start would be lost.
    for (VertexCache& e : chain) e.position.y = -0.f;
    cache.insert(cache.end(), chain.begin(), chain.end());
    return cache;
}
// The default weight is 1; the scenarios that keep it do not show what the rest length does to the
// follow step.
SqueezerSettings HalfStretch() {
    SqueezerSettings s;
    s.toVertexCurrentInitWeight = 0.5f;
    return s;
}

class FrontierTest : public SqueezeSimulationTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(FrontierTest, GivesTheLiteralScansPositionsAndPasses) {
    const Scenario s = GetParam();
    JobSystem single(1);
    auto literal = std::make_unique<SqueezeSimulation>(s.cache(), 0, s.settings, 1.f / 60.f, single);
    // The two runs differ in pass mode, in worker count (1 against 4) and in how work is shared
    // out, and none of these may change a result. Settings, direction and touches have to be the
    // same for both.
    literal->SetPassMode(SqueezeSimulation::PassMode::LiteralScan);
    auto fast = Make(s.cache(), 0, s.settings);
    fast->SetWaveBatchesPerThread(s.batchesPerThread);
    fast->SetPressureBatchesPerThread(s.batchesPerThread);
    literal->UpdatePressureDirection(s.direction);
    fast->UpdatePressureDirection(s.direction);
    int pressedFrames = 0;
    for (int frame = 0; frame < 100; ++frame) {
        s.play(*literal, frame);
        s.play(*fast, frame);
        const int passes = literal->UpdateVertecies();
        // Stops at the first frame that differs, since the frames after it would only carry the
        // same difference on.
        ASSERT_EQ(fast->UpdateVertecies(), passes) << "frame " << frame;
        // A frame of one or two passes spreads no wave to a neighbour, so only longer ones count.
        // Over half of the 100 frames must qualify, or the comparison would show little about the
        // passes.
        pressedFrames += passes > 2 ? 1 : 0;
    }
    EXPECT_GT(pressedFrames, 50);
    EXPECT_LE(test::MaxDifference(*fast, *literal), 1e-6f);
    // Demands equality in every bit, the sign of a zero included. The looser check before it
    // shows, when this one fails, whether the runs differ by more than rounding.
    EXPECT_EQ(test::PositionHash(*fast), test::PositionHash(*literal));
    for (std::size_t i = 0; i < fast->Vertices().size(); ++i) {
        // Equal positions are not enough: a wrong ring number could leave them unchanged in this
        // frame.
        ASSERT_EQ(fast->Vertices()[i].loopIndex, literal->Vertices()[i].loopIndex) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, FrontierTest,
    ::testing::Values(Scenario{"FourTouchesOnASphere", Sphere642, FourMovingTouches, {0, 0, 1}},
                      Scenario{"SphereSeenAskew", Sphere642, FourMovingTouches, {0.3f, -0.5f, 0.81f}},
                      // Rings of a few batches each, every one of them shared out among the threads.
                      Scenario{"WaveOnEveryThread", Sphere2562, FourMovingTouches, {0, 0, 1}, 1},
                      Scenario{"ChainPastTheLimit", Chain80, DraggedChainEnd, {0, 0, 1}},
                      // The follow that weighs the rest length in, alone and shared out.
                      Scenario{"StretchKeptAlone", Sphere642, FourMovingTouches, {0, 0, 1},
                               SqueezeSimulation::kDefaultWaveBatchesPerThread, HalfStretch()},
                      Scenario{"StretchKeptOnEveryThread", Sphere2562, FourMovingTouches, {0, 0, 1}, 1, HalfStretch()},
                      Scenario{"SignedZerosKept", GridBesideAChain, SlidingOnAGrid, {0, 0, 1}},
                      Scenario{"FingersTakingTurns", Sphere642, FingersTakingTurns, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqueezeSimulationTest, PositionsDoNotDependOnTheNumberOfWorkers) {
    std::vector<std::uint64_t> hashes;
    const std::vector<VertexCache> cache = CacheOf(IcoSphere(4));
    for (int workers : {1, 2, 4}) {
        JobSystem pool(workers);
        SqueezeSimulation sim(cache, 0, SqueezerSettings{}, 1.f / 60.f, pool);
        // Every pass of more than one batch is shared out.
        sim.SetWaveBatchesPerThread(1);
        sim.SetPressureBatchesPerThread(1);
        for (int frame = 0; frame < 60; ++frame) {
            // The remainder stops short of the frame at which finger 2 is lifted, and frame 30
            // counts as 0 again, which restarts all four touches at their start points.
            FourMovingTouches(sim, frame % 30);  // keeps all four pressing
            sim.UpdateVertecies();
        }
        hashes.push_back(test::PositionHash(sim));
        // Equal hashes would also come from runs in which nothing moved, so each must differ from
        // an untouched simulation.
        EXPECT_NE(hashes.back(), test::PositionHash(SqueezeSimulation(cache, 0, SqueezerSettings{}, 1.f / 60.f, pool)));
    }
    // hashes[0] belongs to the run with a single worker, the reference for the other two.
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], hashes[2]);
}

TEST_F(SqueezeSimulationTest, FramesAllocateNothingAfterSetUp) {
    const test::Mesh mesh = IcoSphere(3);
    auto sim = Make(CacheOf(mesh), int(mesh.positions.size()));
    FourMovingTouches(*sim, 0);
    // Two full frames run before the count is read, so storage set up once on first use would not
    // be held against the later frames.
    Frames(*sim, 2);
    // From here to the final check there are no assertions and no log capture, as these might
    // allocate and spoil the count.
    const std::int64_t before = test::AllocationCount();
    int passes = 0;
    for (int frame = 1; frame < 40; ++frame) {
        FourMovingTouches(*sim, frame);
        passes += sim->UpdateVertecies();
        sim->UpdateMesh();
    }
    for (int id = 0; id < 4; ++id) sim->StopTouch(id);
    Frames(*sim, 3);
    // Changing the pass mode in mid-run lies inside the watched stretch too, so neither the switch
    // nor the frames after it may allocate. The touches are started afresh because all four were
    // stopped above.
    sim->SetPassMode(SqueezeSimulation::PassMode::LiteralScan);
    FourMovingTouches(*sim, 0);
    Frames(*sim, 3);
    EXPECT_EQ(test::AllocationCount() - before, 0);
    // An average above three passes over the 39 frames shows that waves really ran while the
    // allocations were being counted.
    EXPECT_GT(passes, 39 * 3);
}

}  // namespace
}  // namespace tb
