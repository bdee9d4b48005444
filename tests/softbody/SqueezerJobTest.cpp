/*
 * Checks how vertices are pressed, dragged and led back to rest, from the parts up to the whole.
 * First come the rotation into a space whose z axis is the pressing direction and the scaling of
 * settings to one time step. Then the stages run one by one on chosen vertices, and last Execute,
 * which picks stages by touch state, pass number and the vertex's ring. The stage fixtures share
 * one job that points into their own vertices and flag, so that storage must stay put while the
 * job is used.
 */
#include "softbody/SqueezerJob.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

namespace tb {
namespace {

// ---------------------------------------------------------------------------
// Pressure space

class TransitionMatrixTest : public ::testing::TestWithParam<glm::vec3> {};

TEST_P(TransitionMatrixTest, RowsAreAnOrthonormalFrameAroundTheDirection) {
    const glm::vec3 direction = GetParam();
    const glm::mat4 m = CreateTransitionMatrix(direction);
    // GLM indexes the column first, so a row is gathered from the same component of three columns.
    // The rows are the axes of pressure space, because rotating a point dots it with each of them.
    auto row = [&](int r) { return glm::vec3(m[0][r], m[1][r], m[2][r]); };
    const glm::vec3 tangent = row(0), binormal = row(1), depth = row(2);
    EXPECT_NEAR(glm::length(tangent), 1.f, 1e-6f);
    EXPECT_NEAR(glm::length(binormal), 1.f, 1e-6f);
    EXPECT_NEAR(glm::dot(tangent, binormal), 0.f, 1e-6f);
    EXPECT_NEAR(glm::dot(tangent, depth), 0.f, 1e-6f);
    EXPECT_NEAR(glm::dot(binormal, depth), 0.f, 1e-6f);
    const glm::vec3 expectedDepth = glm::normalize(direction);
    EXPECT_NEAR(glm::distance(depth, expectedDepth), 0.f, 1e-6f);
    // No translation, nothing in the fourth column or row but the 1.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m[3][r], 0.f);
    EXPECT_EQ(m[0][3], 0.f);
    EXPECT_EQ(m[1][3], 0.f);
    EXPECT_EQ(m[2][3], 0.f);
    EXPECT_EQ(m[3][3], 1.f);
    // The transpose takes points back: a round trip is the identity.
    const glm::vec3 p(0.3f, -1.2f, 2.5f);
    // The transpose equals the inverse only because the rows are orthonormal and there is no
    // translation. The job relies on the same fact for its way back to object space.
    const glm::vec3 back = SqueezerJob::Rotate(glm::transpose(m), SqueezerJob::Rotate(m, p));
    EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-5f);
    // Depth is the component along the direction.
    EXPECT_NEAR(SqueezerJob::Rotate(m, p).z, glm::dot(p, expectedDepth), 1e-5f);
}

// The list mixes both signs of z, other axes, skewed directions and lengths far from 1. The 2e-5
// vector is short but still has a direction, so it must be normalized and not handled like zero.
INSTANTIATE_TEST_SUITE_P(Directions, TransitionMatrixTest,
                         ::testing::Values(glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(1, 0, 0),
                                           glm::vec3(0, -1, 0), glm::vec3(1, 2, 3), glm::vec3(-0.3f, 0.9f, 0.1f),
                                           glm::vec3(0.577f, 0.577f, 0.578f), glm::vec3(2e-5f, 0, 0),
                                           glm::vec3(0, 0, 40)));

// A zero vector cannot be normalized, so it gets the same frame as +z. Both results are compared
// exactly, without a tolerance.
TEST(TransitionMatrixTest, ForwardAndZeroDirectionsGiveTheIdentity) {
    EXPECT_EQ(CreateTransitionMatrix(glm::vec3(0, 0, 1)), glm::mat4(1.f));
    EXPECT_EQ(CreateTransitionMatrix(glm::vec3(0.f)), glm::mat4(1.f));
}

// ---------------------------------------------------------------------------
// The job's settings

TEST(SqueezerJobTest, SettingsBecomePerFrameRatesAndSquaredRadii) {
    SqueezerSettings s;
    s.pressureSpeed = 6.f;
    s.returnSpeed = 2.f;
    s.pressureRadius = 0.25f;
    s.moveRadiusMult = 4.f;
    s.pressureDeep = 0.3f;
    s.pressureDeepAttenuation = 0.1f;
    s.maxMoveDistance = 0.5f;
    s.toVertex = 8.f;
    s.toVertexCurrentInitWeight = 0.75f;
    s.vertexStretchDamping = 0.2f;
    s.moveSpeedMult = 0.6f;
    std::vector<VertexData> vertices(3);
    std::uint8_t flag = 0;
    // The 0.5 is the time step: speeds are multiplied by it, so 6 becomes 3, 2 becomes 1 and 8
    // becomes 4. Radii are squared for comparison with squared distances: 0.25 gives 0.0625, and
    // the drag radius 0.25 × 4 = 1 gives 1.
    const SqueezerJob job = SqueezerJob::FromSettings(s, 0.5f, vertices, &flag);
    EXPECT_EQ(job.vertexData.data(), vertices.data());
    EXPECT_EQ(job.vertexData.size(), 3u);
    EXPECT_EQ(job.radiusSqr, 0.0625f);
    EXPECT_EQ(job.moveRadiusSqr, 1.f);
    EXPECT_EQ(job.maxMoveDistance, 0.5f);
    EXPECT_EQ(job.maxMoveDistanceSqr, 0.25f);
    EXPECT_EQ(job.pressureSpeed, 3.f);
    EXPECT_EQ(job.maxPressureDeep, 0.3f);
    EXPECT_EQ(job.pressureDeepAttenuation, 0.1f);
    EXPECT_EQ(job.returnSpeed, 1.f);
    EXPECT_EQ(job.toVertexSpeed, 4.f);
    EXPECT_EQ(job.toVertexCurrentInitWeight, 0.75f);
    EXPECT_EQ(job.vertexStretchDamping, 0.2f);
    EXPECT_EQ(job.moveSpeedMult, 0.6f);
    EXPECT_EQ(job.loopIndex, 0);
    EXPECT_FALSE(job.AnyTouchActive());
    // FromSettings leaves the direction and both matrices at zero. A caller has to fill them in
    // before running a stage, as the StageTest constructor does.
    EXPECT_EQ(job.toPressureSpace, glm::mat4(0.f));
    EXPECT_EQ(job.toObjectSpace, glm::mat4(0.f));
    EXPECT_EQ(job.pressureDirection, glm::vec3(0.f));
    EXPECT_EQ(job.updatePtr, &flag);
}

// ---------------------------------------------------------------------------
// Stages, on a job whose numbers are exact in binary: press radius 0.5, drag radius
// 1, depth 0.5 at the centre and 0.25 at the press radius, half-rate pressing.

class StageTest : public ::testing::Test {
protected:
    // With a time step of 0.5 the rates become 0.5 for pressing, 0.125 for returning and 0.25 for
    // following neighbours. Settings not assigned here keep their defaults.
    StageTest() {
        SqueezerSettings s;
        s.pressureRadius = 0.5f;
        s.moveRadiusMult = 2.f;
        s.pressureDeep = 0.5f;
        s.pressureDeepAttenuation = 0.25f;
        s.pressureSpeed = 1.f;
        s.returnSpeed = 0.25f;
        s.toVertex = 0.5f;
        s.moveSpeedMult = 0.5f;
        s.maxMoveDistance = 0.5f;
        job = SqueezerJob::FromSettings(s, 0.5f, vertices, &flag);
        // Pressing along +z makes the transition matrix the identity, so object and pressure
        // coordinates agree and expected values can be read straight from x, y and z.
        job.pressureDirection = glm::vec3(0, 0, 1);
        job.toPressureSpace = CreateTransitionMatrix(job.pressureDirection);
        job.toObjectSpace = glm::transpose(job.toPressureSpace);
    }

    // The vertex starts at rest, with current equal to init, and has no connections because the
    // struct is value-initialized.
    static VertexData At(glm::vec3 p, int ring = 0) {
        VertexData v{};
        v.init = p;
        v.current = p;
        v.loopIndex = ring;
        return v;
    }

    // Overwrites the delta and strength directly, so a test can pick them without a matching
    // MoveTo. The delta is in pressure space, and the point is converted with the matrix the job
    // holds at the time of the call.
    Touch TouchAt(glm::vec3 p, glm::vec3 delta, float mult = 1.f) const {
        Touch t = Touch::Started(p, job.toPressureSpace);
        t.pressureDelta = delta;
        t.pressureMult = mult;
        return t;
    }

    // The job keeps pointers to these two members. A test that makes the vector reallocate must
    // give job.vertexData the new storage.
    std::vector<VertexData> vertices = std::vector<VertexData>(1);
    std::uint8_t flag = 0;
    SqueezerJob job{};
};

// The expected position holds the drag alone, since UpdateTouchPressure does not move the vertex
// inwards. It reports the press through sumDeep and the counter, which leaves the averaging to
// UpdatePressure.
struct PressCase {
    const char* name;
    glm::vec3 vertex;
    float mult;
    glm::vec3 expected;  // after the drag
    bool pressed;
    float sumDeep;
};

class TouchPressureTest : public StageTest, public ::testing::WithParamInterface<PressCase> {};

// In the "OnPressRadius" case d² is 0.25, so the drag is 0.25 × 0.5 × 0.75 = 0.09375 and the press
// is 0.5 × (0.25 − 0) = 0.125. The drag pushes the vertex past the radius, yet it still counts as
// pressed, so the distance is the one from before this touch's own drag.
TEST_P(TouchPressureTest, DragsWithinTheDragRadiusAndPressesWithinThePressRadius) {
    const PressCase c = GetParam();
    const Touch touch = TouchAt(glm::vec3(0.f), glm::vec3(0, 0.25f, 0), c.mult);
    VertexData v = At(c.vertex);
    float sumDeep = 0.f;
    int count = 0;
    job.UpdateTouchPressure(touch, v, sumDeep, count);
    EXPECT_EQ(v.current, c.expected);
    EXPECT_EQ(v.loopIndex, c.pressed ? 1 : 0);
    // The counter is needed beside the sum: a vertex exactly at its target counts as pressed
    // although it adds 0. A touch with zero strength presses nothing, even at depth 0.
    EXPECT_EQ(count, c.pressed ? 1 : 0);
    EXPECT_EQ(sumDeep, c.sumDeep);
}

// Drag = delta × mult × moveSpeedMult × (1 − d²/moveRadiusSqr); the press adds
// Lerp(0, target − depth, pressureSpeed) with target = mult × (0.5 − d²/0.25 × 0.25).
INSTANTIATE_TEST_SUITE_P(
    Boundaries, TouchPressureTest,
    ::testing::Values(
        PressCase{"Centre", {0, 0, 0}, 1.f, {0, 0.125f, 0}, true, 0.25f},
        PressCase{"OnPressRadius", {0.5f, 0, 0}, 1.f, {0.5f, 0.09375f, 0}, true, 0.125f},
        PressCase{"JustPastPressRadius", {0.5001f, 0, 0}, 1.f, {0.5001f, 0.25f * 0.5f * (1.f - 0.5001f * 0.5001f), 0},
                  false, 0.f},
        PressCase{"OnDragRadius", {1, 0, 0}, 1.f, {1, 0, 0}, false, 0.f},
        PressCase{"PastDragRadius", {0, -1.0001f, 0.3f}, 1.f, {0, -1.0001f, 0.3f}, false, 0.f},
        PressCase{"FarInFrontOfTheTouch", {0, 0, -3}, 1.f, {0, 0.125f, -3}, true, 1.75f},
        PressCase{"DeeperThanTarget", {0, 0, 0.625f}, 1.f, {0, 0.125f, 0.625f}, false, 0.f},
        PressCase{"ExactlyAtTarget", {0, 0, 0.5f}, 1.f, {0, 0.125f, 0.5f}, true, 0.f},
        PressCase{"HalfStrength", {0, 0, 0}, 0.5f, {0, 0.0625f, 0}, true, 0.125f},
        PressCase{"NoStrength", {0, 0, 0}, 0.f, {0, 0, 0}, false, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

// An active touch with these values would drag the vertex by 0.125 and press it by 0.25, as the
// "Centre" case shows.
TEST_F(StageTest, InactiveSlotDoesNothing) {
    Touch touch = TouchAt(glm::vec3(0.f), glm::vec3(0, 0.25f, 0));
    touch.isActive = false;
    VertexData v = At(glm::vec3(0.f));
    float sumDeep = 0.f;
    int count = 0;
    job.UpdateTouchPressure(touch, v, sumDeep, count);
    EXPECT_EQ(v.current, glm::vec3(0.f));
    EXPECT_EQ(count, 0);
}

TEST_F(StageTest, PressureWorksAcrossTheViewWhateverTheDirection) {
    // The same touch and vertex as "OnPressRadius", seen along +x instead of +z.
    job.pressureDirection = glm::vec3(1, 0, 0);
    // Both matrices must follow a change of direction, because the fixture built them for +z.
    job.toPressureSpace = CreateTransitionMatrix(job.pressureDirection);
    job.toObjectSpace = glm::transpose(job.toPressureSpace);
    const glm::vec3 across = SqueezerJob::Rotate(job.toObjectSpace, glm::vec3(0.5f, 0, 0));
    const glm::vec3 moved = SqueezerJob::Rotate(job.toObjectSpace, glm::vec3(0, 0.25f, 0));
    VertexData v = At(across);
    job.touch0 = TouchAt(glm::vec3(0.f), glm::vec3(0, 0.25f, 0));
    ASSERT_TRUE(job.UpdatePressure(v));
    // The factor 0.375 is moveSpeedMult 0.5 times the falloff 0.75 at d² = 0.25. The press of
    // 0.125 now points along +x.
    const glm::vec3 expected = across + moved * 0.375f + glm::vec3(0.125f, 0, 0);
    EXPECT_NEAR(glm::distance(v.current, expected), 0.f, 1e-6f);
}

// Each touch measures the depth before any press is applied, so the second one still sees 0. The
// presses 0.25 and 0.125 are then averaged to 0.1875 instead of adding up to 0.375.
TEST_F(StageTest, VertexPressedByTwoTouchesMovesByTheAverage) {
    job.touch0 = TouchAt(glm::vec3(0.f), glm::vec3(0.f));               // target 0.5 → 0.25
    job.touch2 = TouchAt(glm::vec3(0.5f, 0, 0), glm::vec3(0.f));        // target 0.25 → 0.125
    VertexData v = At(glm::vec3(0.f));
    flag = 0;
    EXPECT_TRUE(job.UpdatePressure(v));
    EXPECT_EQ(v.current, glm::vec3(0, 0, (0.25f + 0.125f) / 2.f));
    EXPECT_EQ(v.loopIndex, 1);
    EXPECT_EQ(flag, 1);
}

TEST_F(StageTest, LaterSlotsSeeTheVertexAsEarlierSlotsDraggedIt) {
    // Slot 0's drag carries the vertex into slot 1's press radius.
    job.touch0 = TouchAt(glm::vec3(0.f), glm::vec3(0.5f, 0, 0));
    // The vertex at 0.75 lies inside slot 0's drag radius of 1 but outside its press radius of
    // 0.5, so any press must come from slot 1.
    job.touch1 = TouchAt(glm::vec3(1.3f, 0, 0), glm::vec3(0.f));
    VertexData v = At(glm::vec3(0.75f, 0, 0));
    // Alone, slot 1 does not reach the vertex: 0.55² > 0.25.
    VertexData alone = v;
    float sumDeep = 0.f;
    int count = 0;
    job.UpdateTouchPressure(job.touch1, alone, sumDeep, count);
    ASSERT_EQ(count, 0);
    // After slot 0's drag of 0.5 × 0.5 × 0.4375 = 0.109375 it lies 0.440625 away.
    EXPECT_TRUE(job.UpdatePressure(v));
    // Slot 1 has no delta and presses along z, so x shows slot 0's drag alone.
    EXPECT_FLOAT_EQ(v.current.x, 0.859375f);
}

TEST_F(StageTest, NothingPressedLeavesTheFlagAndRingAlone) {
    job.touch0 = TouchAt(glm::vec3(0.f), glm::vec3(0.f));
    // At depth 2 the vertex is already beyond the target of 0.5, and a zero delta gives no drag.
    VertexData v = At(glm::vec3(0, 0, 2), 7);
    flag = 0;
    EXPECT_FALSE(job.UpdatePressure(v));
    // The ring number 7 is replaced by 0 even though nothing was pressed, so an old ring does not
    // carry over. The position and the flag keep their values.
    EXPECT_EQ(v.loopIndex, 0);
    EXPECT_EQ(v.current, glm::vec3(0, 0, 2));
    EXPECT_EQ(flag, 0);
}

TEST_F(StageTest, MaxDistanceClampsAtAndBeyondTheLimit) {
    VertexData far = At(glm::vec3(1, 2, 3));
    // The offset is scaled from length 1 to 0.5 and keeps its direction, giving (0, 0.3, 0.4).
    far.current = far.init + glm::vec3(0, 0.6f, 0.8f);  // 1.0 away
    job.UpdateMaxDistance(far);
    EXPECT_NEAR(glm::distance(far.current, glm::vec3(1, 2.3f, 3.4f)), 0.f, 1e-6f);

    VertexData onLimit = At(glm::vec3(0.f));
    onLimit.current = glm::vec3(0, 0, 0.5f);
    job.UpdateMaxDistance(onLimit);
    EXPECT_EQ(onLimit.current, glm::vec3(0, 0, 0.5f));

    VertexData near = At(glm::vec3(0.f));
    near.current = glm::vec3(0.25f, 0.125f, 0);
    job.UpdateMaxDistance(near);
    EXPECT_EQ(near.current, glm::vec3(0.25f, 0.125f, 0));

    // The limit and its square are separate fields, so both have to change together. A limit of
    // zero pins vertices to their rest positions.
    job.maxMoveDistance = 0.f;
    job.maxMoveDistanceSqr = 0.f;
    for (VertexData* v : {&far, &near, &onLimit}) {
        job.UpdateMaxDistance(*v);
        EXPECT_EQ(v->current, v->init);
    }
}

// One step covers 0.125 of the way back, from 2 to 1.875. Without the clamp, a rate of 3 would
// overshoot rest and land at −0.75.
TEST_F(StageTest, ToInitLerpsByTheReturnRate) {
    VertexData v = At(glm::vec3(1, 1, 1));
    v.current = glm::vec3(1, 1, 2);
    job.UpdateToInit(v);
    EXPECT_EQ(v.current, glm::vec3(1, 1, 1.875f));
    job.returnSpeed = 3.f;  // clamped to 1
    job.UpdateToInit(v);
    EXPECT_EQ(v.current, v.init);
}

// A vertex on ring 3 with neighbours on rings 0, 1, 2, 3 and 4.
class ToVertexTest : public StageTest {
protected:
    ToVertexTest() {
        // The vector gets its final size before any element's address is taken, since growing it
        // later would leave the connections dangling.
        vertices.assign(6, VertexData{});
        vertices[0] = At(glm::vec3(0, 0, 0), 3);
        vertices[1] = At(glm::vec3(1, 0, 0), 0);
        vertices[2] = At(glm::vec3(0, 1, 0), 1);
        vertices[3] = At(glm::vec3(0, 0, 1), 2);
        vertices[4] = At(glm::vec3(-1, 0, 0), 3);
        vertices[5] = At(glm::vec3(0, -1, 0), 4);
        for (int n = 1; n <= 5; ++n) {
            Connection c{};
            c.vertexPtr = &vertices[std::size_t(n)];
            c.initDistance = vertices[std::size_t(n)].init - vertices[0].init;
            c.initSqrDistance = glm::dot(c.initDistance, c.initDistance);
            connections.push_back(c);
        }
        // The connection pointer is taken only after the loop, because push_back may move the
        // array.
        vertices[0].connectionsPtr = connections.data();
        vertices[0].connectionCount = 5;
        // Assigning six vertices may have moved the storage the job was built on, so its view is
        // renewed here.
        job.vertexData = vertices;
        job.loopIndex = 3;
        flag = 0;
    }
    std::vector<Connection> connections;
};

TEST_F(ToVertexTest, MarksOuterNeighboursAndFollowsInnerOnes) {
    vertices[2].current += glm::vec3(0, 0, 0.5f);
    vertices[3].current += glm::vec3(0, 0, 0.25f);
    // The stage works on a copy of the vertex but writes ring numbers to the neighbours through
    // their pointers, so those are checked in the vector itself.
    VertexData v = vertices[0];
    job.UpdateToVertex(v);
    EXPECT_EQ(vertices[1].loopIndex, 4);  // ring 0 joins the next ring
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(vertices[4].loopIndex, 3);  // the same ring and outer ones are left alone
    EXPECT_EQ(vertices[5].loopIndex, 4);
    // W = 1: follow = (neighbour offset from rest) − (own offset), damped by 0.9, averaged
    // over the two inner neighbours, times toVertexSpeed 0.25.
    const float expected = ((0.5f * 0.9f) + (0.25f * 0.9f)) / 2.f * 0.25f;
    EXPECT_FLOAT_EQ(v.current.z, expected);
    EXPECT_EQ(v.current.x, 0.f);
    // The ring-1 neighbour's connection has grown longer and has a y component. With W = 1 the
    // stretch term has no share, so y stays 0.
    EXPECT_EQ(v.current.y, 0.f);
}

// Weight 0 isolates the stretch term. The pull of 3 is averaged over two inner neighbours to 1.5,
// and the rate of 2 is clamped to 1, or the vertex would move by 3.
TEST_F(ToVertexTest, StretchTermPullsAlongTheConnectionByTheSquaredLengthChange) {
    job.toVertexCurrentInitWeight = 0.f;
    job.vertexStretchDamping = 0.f;
    job.toVertexSpeed = 2.f;  // clamped to 1
    vertices[3].current = glm::vec3(0, 0, 2);  // rest length 1, now 2: pull (4 − 1) along +z
    VertexData v = vertices[0];
    job.UpdateToVertex(v);
    // The ring-1 neighbour kept its length and adds nothing; the average is over both.
    EXPECT_EQ(v.current, glm::vec3(0, 0, 1.5f));
}

// A ring-0 neighbour is only marked for the next ring and does not count as an inner one. The
// displaced ring-1 neighbour is on the vertex's own ring and does not pull either, so the average
// over no neighbours must leave the position unchanged.
TEST_F(ToVertexTest, WithNoInnerNeighbourNothingMoves) {
    job.loopIndex = 1;
    vertices[0].loopIndex = 1;
    vertices[2].current = glm::vec3(5, 5, 5);
    VertexData v = vertices[0];
    job.UpdateToVertex(v);
    EXPECT_EQ(v.current, glm::vec3(0.f));
    EXPECT_EQ(vertices[1].loopIndex, 2);
    EXPECT_EQ(vertices[2].loopIndex, 1);
}

// ---------------------------------------------------------------------------
// Execute: which stages run in which pass, and what is stored back.

TEST_F(ToVertexTest, ExecuteLeavesVerticesOffTheCurrentRingUntouched) {
    // This touch is too far away to reach a vertex. It is there to make a touch active, since
    // without one Execute would only return vertices to rest.
    job.touch0 = TouchAt(glm::vec3(50.f), glm::vec3(0.f));
    vertices[4].current = glm::vec3(-1, 0, 0.5f);  // ring 3, no inner neighbours of its own
    const VertexData before5 = vertices[5];
    job.Execute(5);  // ring 4 in pass 3
    // Comparing the bytes covers the ring number and connection fields as well as the positions.
    EXPECT_EQ(std::memcmp(&vertices[5], &before5, sizeof before5), 0);
    job.Execute(4);  // ring 3: only its position is stored, drifted towards rest
    EXPECT_EQ(vertices[4].current, glm::vec3(-1, 0, 0.4375f));
    EXPECT_EQ(vertices[4].loopIndex, 3);
}

TEST_F(ToVertexTest, ExecuteWithNoTouchOnlyReturnsTowardsRest) {
    vertices[3].current = glm::vec3(0, 0, 2);
    job.loopIndex = 0;
    job.Execute(3);
    EXPECT_EQ(vertices[3].current, glm::vec3(0, 0, 1.875f));
    // The pressure stage would have reset the ring to 0, so a kept 2 shows that it was skipped.
    EXPECT_EQ(vertices[3].loopIndex, 2);  // ring numbers are not touched
    EXPECT_EQ(flag, 0);
}

TEST_F(ToVertexTest, ExecutePressurePassPressesAndClamps) {
    job.loopIndex = 0;
    job.touch1 = TouchAt(glm::vec3(0, 0, -1), glm::vec3(0.f));
    vertices[0].current = glm::vec3(0, 0, 0.375f);  // 0.375 from rest, depth 1.375 > 0.5: not pressed
    job.Execute(0);
    EXPECT_EQ(vertices[0].loopIndex, 0);
    // The vertex stays at 0.375 and does not drift to 0.328125, so the pressure pass applies no
    // return step while a touch is active.
    EXPECT_EQ(vertices[0].current, glm::vec3(0, 0, 0.375f));
    job.touch1 = TouchAt(glm::vec3(0, 0, 0.25f), glm::vec3(0.f));  // depth 0.125: pressed by 0.1875
    job.Execute(0);
    EXPECT_EQ(vertices[0].loopIndex, 1);
    EXPECT_EQ(vertices[0].current, glm::vec3(0, 0, 0.5f));  // 0.5625 clamped back to 0.5
    EXPECT_EQ(flag, 1);
}

}  // namespace
}  // namespace tb
