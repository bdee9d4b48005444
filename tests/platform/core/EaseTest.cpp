/*
 * Checks the easing curves through Evaluate and EaseName: fixed points in between, both ends,
 * times outside the tween, the symmetry of the shapes and the names. Most tests reach a curve by
 * its number, so they depend on how the enum is laid out. Number 0 stands alone, and from 1 on the
 * curves come in groups of three: In, Out, InOut. A curve added out of that order would make the
 * symmetry test compare the wrong partners.
 */
#include "platform/core/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "platform/core/Log.h"

namespace tb {
namespace {

// Casts without a range check. That lets the same helper walk the real curves, 0 to kEaseCount -
// 1, and also produce number 200, which the last two tests use as a curve that does not exist.
Ease CurveAt(int i) { return Ease(static_cast<unsigned char>(i)); }

// Reference values of Penner's equations at a quarter, half and three
// quarters of the way, worked out in double precision apart from this code.
struct EaseCase {
    Ease ease;
    // Expected results at t = 0.25, 0.5 and 0.75. They may lie below 0 or above 1, as the Back and
    // Elastic rows do.
    float at25, at50, at75;
};
class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

// The tolerance of 1e-5 covers the seven decimals kept in the table as well as float rounding
// inside Evaluate.
TEST_P(EaseCurve, MatchesPennerCurveInBetween) {
    const EaseCase c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.at25, 1e-5f);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.at50, 1e-5f);
    EXPECT_NEAR(Evaluate(c.ease, 0.75f), c.at75, 1e-5f);
}

// A row can be checked by hand: OutCubic at a quarter is 1 - 0.75^3 = 1 - 0.421875 = 0.578125. The
// last argument names each case after its curve. GoogleTest needs these names to be unique and
// made of letters, digits or underscores, so EaseName is bound by that too.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseCurve,
    ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.5f, 0.75f},
                      EaseCase{Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
                      EaseCase{Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
                      EaseCase{Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
                      EaseCase{Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
                      EaseCase{Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
                      EaseCase{Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
                      EaseCase{Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
                      EaseCase{Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
                      EaseCase{Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
                      EaseCase{Ease::InQuart, 0.0039062f, 0.0625f, 0.3164062f},
                      EaseCase{Ease::OutQuart, 0.6835938f, 0.9375f, 0.9960938f},
                      EaseCase{Ease::InOutQuart, 0.03125f, 0.5f, 0.96875f},
                      EaseCase{Ease::InQuint, 0.0009766f, 0.03125f, 0.2373047f},
                      EaseCase{Ease::OutQuint, 0.7626953f, 0.96875f, 0.9990234f},
                      EaseCase{Ease::InOutQuint, 0.015625f, 0.5f, 0.984375f},
                      EaseCase{Ease::InExpo, 0.0055243f, 0.03125f, 0.1767767f},
                      EaseCase{Ease::OutExpo, 0.8232233f, 0.96875f, 0.9944757f},
                      EaseCase{Ease::InOutExpo, 0.015625f, 0.5f, 0.984375f},
                      EaseCase{Ease::InCirc, 0.0317542f, 0.1339746f, 0.3385622f},
                      EaseCase{Ease::OutCirc, 0.6614378f, 0.8660254f, 0.9682458f},
                      EaseCase{Ease::InOutCirc, 0.0669873f, 0.5f, 0.9330127f},
                      EaseCase{Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
                      EaseCase{Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
                      EaseCase{Ease::InOutBack, -0.0996818f, 0.5f, 1.0996818f},
                      EaseCase{Ease::InElastic, -0.0055243f, -0.015625f, 0.0883883f},
                      EaseCase{Ease::OutElastic, 0.9116117f, 1.015625f, 1.0055243f},
                      EaseCase{Ease::InOutElastic, 0.0119694f, 0.5f, 0.9880306f},
                      EaseCase{Ease::InBounce, 0.0273438f, 0.234375f, 0.5273438f},
                      EaseCase{Ease::OutBounce, 0.4726562f, 0.765625f, 0.9726562f},
                      EaseCase{Ease::InOutBounce, 0.1171875f, 0.5f, 0.8828125f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(EaseName(info.param.ease)); });

// The ends are compared exactly, which a bare formula need not satisfy: 2^(10(t - 1)) for InExpo
// still gives about 0.00098 at t = 0. A tween relies on this to land precisely on its end value.
TEST(EaseEnds, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = CurveAt(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.f), 1.f);
        // No jump at either end: the curve itself gets there.
        EXPECT_NEAR(Evaluate(e, 1e-5f), 0.f, 0.01f);
        // The margin has to be as wide as 0.01 because the circular curves are very steep here.
        // InCirc at 1 - 1e-5 is still about sqrt(2e-5) = 0.0045 short of 1.
        EXPECT_NEAR(Evaluate(e, 1.f - 1e-5f), 1.f, 0.01f);
    }
}

TEST(EaseEnds, TimeOutsideTheTweenIsHeldAtTheNearerEnd) {
    // OutBack and InElastic leave the range 0 to 1 during the tween, so it is the time that must
    // be held, not the result.
    for (Ease e : {Ease::Linear, Ease::OutBack, Ease::InElastic, Ease::OutBounce}) {
        EXPECT_EQ(Evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.f);
        // NaN fails each ordered comparison, so a plain pair of "below 0" and "above 1" checks
        // would let it through into the curve.
        EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.f);
    }
}

// Out curves are In curves turned half round, and InOut curves are symmetric
// about the middle: this holds for Penner's Back and Elastic too, whose InOut
// shapes are not built from their In curves.
TEST(EaseShape, OutMirrorsInAndInOutIsSymmetric) {
    // Leaves out Linear and walks the groups of three. With the 31 curves of the table above this
    // gives (31 - 1) / 3 = 10 families; family 1 is made of numbers 4, 5 and 6.
    for (int family = 0; family < (kEaseCount - 1) / 3; ++family) {
        Ease in = CurveAt(1 + 3 * family), out = CurveAt(2 + 3 * family), inOut = CurveAt(3 + 3 * family);
        SCOPED_TRACE(std::string(EaseName(in)));
        for (float t : {0.1f, 0.3f, 0.45f, 0.6f, 0.9f}) {
            // For the quadratic pair at t = 0.3, Out gives 1 - 0.7^2 = 0.51, and 1 - In(0.7) = 1 -
            // 0.49 is the same.
            EXPECT_NEAR(Evaluate(out, t), 1.f - Evaluate(in, 1.f - t), 1e-5f);
            EXPECT_NEAR(Evaluate(inOut, t), 1.f - Evaluate(inOut, 1.f - t), 1e-5f);
        }
    }
}

TEST(EaseShape, BackOvershootsByPennersAmount) {
    // InBack dips lowest at t = 2s / (3(s + 1)); s = 1.70158 makes that -0.1.
    float s = 1.70158f, tMin = 2.f * s / (3.f * (s + 1.f));
    // With tMin about 0.42 this is 0.1763 * (1.1344 - 1.7016) = -0.1000, the tenth by which the
    // curve dips below its start.
    float lowest = tMin * tMin * ((s + 1.f) * tMin - s);
    EXPECT_NEAR(Evaluate(Ease::InBack, tMin), lowest, 1e-6f);
    EXPECT_NEAR(lowest, -0.1f, 1e-4f);
}

// Two curves sharing a name would collapse into one set entry and make the size fall short of
// kEaseCount.
TEST(EaseNames, EveryCurveHasItsOwnName) {
    std::set<std::string> names;
    for (int i = 0; i < kEaseCount; ++i) names.insert(std::string(EaseName(CurveAt(i))));
    EXPECT_EQ(names.size(), size_t(kEaseCount));
    EXPECT_EQ(names.count("Unknown"), 0u);
    EXPECT_EQ(EaseName(Ease::OutQuad), "OutQuad");
    EXPECT_EQ(EaseName(CurveAt(200)), "Unknown");
}

// A bad curve number is reported but still gives a usable value, so 0.3 comes back as 0.3. The
// capture has to exist before Evaluate runs in order to catch the line.
TEST(EaseNames, UnknownCurveLogsAndAnswersAsLinear) {
    LogCapture log;
    EXPECT_FLOAT_EQ(Evaluate(CurveAt(200), 0.3f), 0.3f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ease: unknown curve 200; using Linear"));
}

}  // namespace
}  // namespace tb
