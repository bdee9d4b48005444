/*
 * Follows a touch slot from its start through moves, a change of pressure space and a rotation
 * about a point. Local points are the source data: pressure-space points and their delta are
 * derived from them with a matrix the caller passes in. Strength falls from 1 to 0 as the touch
 * slides away from where it began.
 */
#include "softbody/Touch.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "softbody/SqueezerJob.h"

namespace tb {
namespace {

// A pressure space that is not the identity, so local and pressure points differ.
const glm::mat4 kAlongX = CreateTransitionMatrix(glm::vec3(1, 0, 0));

TEST(TouchTest, StartedSlotIsActiveAtFullStrengthAndUnmoved) {
    const glm::vec3 p(0.25f, -0.5f, 1.f);
    const Touch t = Touch::Started(p, kAlongX);
    EXPECT_TRUE(t.isActive);
    EXPECT_EQ(t.localInitPosition, p);
    EXPECT_EQ(t.localCurrentPosition, p);
    EXPECT_EQ(t.wasLocalCurrentPosition, p);
    EXPECT_EQ(t.localCurrentToInitDistance, glm::vec3(0.f));
    EXPECT_EQ(t.pressureCurrentPosition, SqueezerJob::Rotate(kAlongX, p));
    // The previous point equals the current one at the start, so a new touch has no delta and
    // drags nothing until it moves.
    EXPECT_EQ(t.wasPressureCurrentPosition, t.pressureCurrentPosition);
    EXPECT_EQ(t.pressureDelta, glm::vec3(0.f));
    EXPECT_EQ(t.currentInitDistanceMagnitude, 0.f);
    EXPECT_EQ(t.pressureMult, 1.f);
}

// Two moves are needed to tell the previous point from the initial one. The delta spans only the
// last move, while strength uses the distance from the start: 1 − 0.3 / 0.4 = 0.25.
TEST(TouchTest, MoveKeepsThePreviousPointAndWeakensWithTheSlide) {
    Touch t = Touch::Started(glm::vec3(0.f), kAlongX);
    t.MoveTo(glm::vec3(0, 0.1f, 0), kAlongX, 0.4f);
    t.MoveTo(glm::vec3(0, 0.3f, 0), kAlongX, 0.4f);
    EXPECT_EQ(t.wasLocalCurrentPosition, glm::vec3(0, 0.1f, 0));
    EXPECT_EQ(t.localCurrentPosition, glm::vec3(0, 0.3f, 0));
    EXPECT_EQ(t.wasPressureCurrentPosition, SqueezerJob::Rotate(kAlongX, glm::vec3(0, 0.1f, 0)));
    EXPECT_EQ(t.pressureCurrentPosition, SqueezerJob::Rotate(kAlongX, glm::vec3(0, 0.3f, 0)));
    EXPECT_EQ(t.pressureDelta, t.pressureCurrentPosition - t.wasPressureCurrentPosition);
    EXPECT_EQ(t.localCurrentToInitDistance, glm::vec3(0, 0.3f, 0));
    EXPECT_FLOAT_EQ(t.currentInitDistanceMagnitude, 0.3f);
    EXPECT_NEAR(t.pressureMult, 0.25f, 1e-6f);
    EXPECT_EQ(t.localInitPosition, glm::vec3(0.f));
    EXPECT_TRUE(t.isActive);

    // Slid the whole distance, or further: no strength left, never negative.
    t.MoveTo(glm::vec3(0, 0, 0.4f), kAlongX, 0.4f);
    EXPECT_EQ(t.pressureMult, 0.f);
    // Here 1 − 3 / 0.4 would be −6.5, so the result has to be held at 0.
    t.MoveTo(glm::vec3(0, 0, -3.f), kAlongX, 0.4f);
    EXPECT_EQ(t.pressureMult, 0.f);
}

TEST(TouchTest, NoRoomToMoveMeansNoStrengthOnceMoved) {
    Touch t = Touch::Started(glm::vec3(1.f), kAlongX);
    // Both the distance moved and the allowed distance are 0, a case where a plain division would
    // give 0 / 0.
    t.MoveTo(glm::vec3(1.f), kAlongX, 0.f);
    EXPECT_EQ(t.pressureMult, 0.f);  // not NaN
}

TEST(TouchTest, PressureSpaceIsRecomputedFromTheLocalPoints) {
    Touch t = Touch::Started(glm::vec3(0.f), glm::mat4(1.f));
    t.MoveTo(glm::vec3(0.5f, 0.25f, 0), glm::mat4(1.f), 1.f);
    // The previous point has to be converted again along with the current one, or the delta would
    // mix two frames. The previous local point is the origin, so the delta equals the current
    // point.
    t.CalculatePressureSpace(kAlongX);
    EXPECT_EQ(t.pressureCurrentPosition, SqueezerJob::Rotate(kAlongX, glm::vec3(0.5f, 0.25f, 0)));
    EXPECT_EQ(t.wasPressureCurrentPosition, glm::vec3(0.f));
    EXPECT_EQ(t.pressureDelta, t.pressureCurrentPosition);
    EXPECT_EQ(t.localCurrentPosition, glm::vec3(0.5f, 0.25f, 0));
}

TEST(TouchTest, RotatePointTurnsAboutTheGivenPoint) {
    glm::vec3 p(2, 1, 0);
    const glm::quat quarterAboutZ = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1));
    // The offset (1, 0, 0) from the centre turns into (0, 1, 0), and adding the centre back gives
    // (1, 2, 0).
    Touch::RotatePoint(p, glm::vec3(1, 1, 0), quarterAboutZ);
    EXPECT_NEAR(glm::distance(p, glm::vec3(1, 2, 0)), 0.f, 1e-6f);
    glm::vec3 centre(1, 1, 0);
    Touch::RotatePoint(centre, glm::vec3(1, 1, 0), quarterAboutZ);
    EXPECT_EQ(centre, glm::vec3(1, 1, 0));
}

}  // namespace
}  // namespace tb
