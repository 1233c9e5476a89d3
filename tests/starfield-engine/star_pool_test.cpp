/*
 * Steps single stars and whole pools without drawing, and checks the resulting records. A step
 * either respawns the star with two draws from the generator or keeps its position, then lowers
 * the depth by the speed, projects around the frame centre and culls to depth 0 outside the frame.
 * Many tests read RandomState as evidence of a respawn, so it must be 0 before the step they
 * watch. The order in which stars are stepped matters too, because they share the generator and
 * the respawn marker.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace {

using StarStep = EngineTest;

TEST_F(StarStep, WorkedExampleTruncatesTowardZero) {
    // The first draws, 51 and 109, less the centre (200, 150) give (-149, -41). Depth becomes 256
    // - 2 = 254, and -150.17 cut to -150 plus 200 is 50.
    StepStar(Star(0));
    // Flooring division would give (49, 108): -38144 / 254 = -150.17 and -10496 / 254 = -41.3.
    EXPECT_EQ(Star(0).x, -149);
    EXPECT_EQ(Star(0).y, -41);
    EXPECT_EQ(Star(0).z, 254);
    EXPECT_EQ(Star(0).screenX, 50);
    EXPECT_EQ(Star(0).screenY, 109);
    EXPECT_EQ(Star(0).trailX, 50);
    EXPECT_EQ(Star(0).trailY, 109);
    EXPECT_EQ(starSettings.respawnMarker, 0);

    // The next two draws, 376 and 211, give (176, 61); 176 * 256 / 254 = 177.39 is cut to 177, and
    // 177 + 200 = 377.
    StepStar(Star(1));
    EXPECT_EQ(Star(1).x, 176);
    EXPECT_EQ(Star(1).y, 61);
    EXPECT_EQ(Star(1).screenX, 377);
    EXPECT_EQ(Star(1).screenY, 211);
}

TEST_F(StarStep, FreshPoolRespawnsEveryStarFromTheSequenceInIndexOrder) {
    SetFrameGeometry(RECT{0, 0, 405, 224});
    std::vector<DWORD> values;
    // Takes the expected draws ahead of time, x below 405 at even places and y below 224 at odd
    // ones. The state is then wound back to 0 so that the stars draw the same values.
    for (int i = 0; i < 2 * STAR_COUNT; i++) values.push_back(NextRandom(i % 2 ? 224 : 405));
    DWORD stateAfter = RandomState;
    RandomState = 0;

    for (int i = 0; i < STAR_COUNT; i++) StepStar(Star(i));

    // Equal end states mean the pool used exactly two draws per star.
    EXPECT_EQ(RandomState, stateAfter);
    for (int i = 0; i < STAR_COUNT; i++) {
        const StarRecord& star = Star(i);
        ASSERT_EQ(star.x, LONG(values[2 * i]) - 202) << "star " << i;
        ASSERT_EQ(star.y, LONG(values[2 * i + 1]) - 112) << "star " << i;
        ASSERT_TRUE(star.z == 254 || star.z == 0) << "star " << i << " (0 when culled)";
        // Streaks on: no star shows a segment in its respawn frame.
        ASSERT_EQ(star.trailX, star.screenX) << "star " << i;
        ASSERT_EQ(star.trailY, star.screenY) << "star " << i;
    }
}

TEST_F(StarStep, GeometryComesFromRightAndBottomWithHalvedCentres) {
    // Left 17 and top 9 must have no effect: the width is 405, not 388, and the halves drop the
    // remainder, 405 / 2 = 202 and 3 / 2 = 1.
    SetFrameGeometry(RECT{17, 9, 405, 3});
    EXPECT_EQ(frameGeometry.width, 405u);
    EXPECT_EQ(frameGeometry.height, 3u);
    EXPECT_EQ(frameGeometry.centerX, 202u);
    EXPECT_EQ(frameGeometry.centerY, 1u);
}

TEST_F(StarStep, CullBoundsAreInclusiveAndNegativeCoordinatesCull) {
    struct Case {
        LONG screenX, screenY;
        bool culled;
    };
    const Case cases[] = {
        {400, 150, false}, {200, 300, false}, {0, 0, false},   {400, 300, false},
        {401, 150, true},  {200, 301, true},  {-1, 150, true}, {200, -1, true},
    };
    // The last case has to be a culled one, because the respawn check after the loop goes on with
    // the star it leaves behind.
    for (const Case& c : cases) {
        // At depth 256 after the advance the projection is the offset itself.
        Star(7) = StarRecord{c.screenX - 200, c.screenY - 150, 258, 0, 0, 0, 0};
        StepStar(Star(7));
        EXPECT_EQ(Star(7).screenX, c.screenX);
        EXPECT_EQ(Star(7).screenY, c.screenY);
        EXPECT_EQ(Star(7).z, c.culled ? 0 : 256) << c.screenX << "," << c.screenY;
    }

    // The culled star keeps its projected point for drawing, then respawns at its next step.
    DWORD stateBefore = RandomState;
    StepStar(Star(7));
    EXPECT_EQ(Star(7).z, 254);
    EXPECT_NE(RandomState, stateBefore);
}

TEST_F(StarStep, CentreStarStaysUntilItsDepthRunsDown) {
    SetFrameGeometry(RECT{0, 0, 101, 67});
    Star(0) = StarRecord{0, 0, 256, 50, 33, 50, 33};
    // An offset of 0 projects to the centre at any depth, so the star is not culled; 127 steps of
    // 2 take it from 256 to 2.
    for (int frame = 1; frame <= 127; frame++) {
        StepStar(Star(0));
        ASSERT_EQ(RandomState, 0u) << "respawned in frame " << frame;
        ASSERT_EQ(Star(0).screenX, 50);
        ASSERT_EQ(Star(0).screenY, 33);
    }
    EXPECT_EQ(Star(0).z, 2);
    // Depth 2 is now equal to the speed, so the star respawns, and two draws from state 0 leave
    // this value.
    StepStar(Star(0));
    EXPECT_EQ(RandomState, 0xC0000025u);
}

TEST_F(StarStep, RaisedSpeedRespawnsEveryStarAtOrBelowIt) {
    struct Case {
        LONG depth;
        DWORD speed;
        bool respawns;
    };
    // A depth equal to the speed last: left there, the star would reach depth 0, which the
    // projection divides by.
    const Case cases[] = {
        {9, 10, true}, {3, 10, true}, {1, 10, true},  {11, 10, false}, {3, 2, false}, {2, 1, false},
        {6, 5, false}, {1, 2, true},  {10, 10, true}, {2, 2, true},    {1, 1, true},
    };
    // A respawn restarts from the full depth and still takes this step: depth 9 at speed 10 ends
    // at 256 - 10 = 246, while depth 11 survives and ends at 1.
    for (const Case& c : cases) {
        RandomState = 0;
        starSettings.speed = c.speed;
        Star(3) = StarRecord{0, 0, c.depth, 200, 150, 200, 150};  // at the centre: never culled
        StepStar(Star(3));
        EXPECT_EQ(RandomState != 0, c.respawns) << "depth " << c.depth << ", speed " << c.speed;
        EXPECT_EQ(Star(3).z, LONG(c.respawns ? STAR_START_DEPTH - c.speed : c.depth - c.speed))
            << "depth " << c.depth << ", speed " << c.speed;
    }
}

TEST_F(StarStep, MarkerCollapsesOnlyTheFirstTrailAfterStreaksReturn) {
    starSettings.trailsOn = 0;
    // The fresh stars all respawn here, which sets the marker, and with streaks off it stays set
    // for the next pass.
    for (int i = 0; i < STAR_COUNT; i++) StepStar(Star(i));
    EXPECT_EQ(starSettings.respawnMarker, 1) << "dot mode never clears the marker";

    starSettings.trailsOn = 1;
    Star(5).z = 0;  // respawns inside the frame, after the marker was cleared by star 0
    // Keeps the points of the previous pass, which a normal streak starts from.
    std::vector<StarRecord> before(pool.stars, pool.stars + STAR_COUNT);
    // Star 0 finds the marker set, collapses its trail and clears it; star 5 collapses its own
    // through its respawn.
    for (int i = 0; i < STAR_COUNT; i++) StepStar(Star(i));

    EXPECT_EQ(Star(0).trailX, Star(0).screenX);
    EXPECT_EQ(Star(0).trailY, Star(0).screenY);
    EXPECT_EQ(Star(5).trailX, Star(5).screenX);
    EXPECT_EQ(Star(5).trailY, Star(5).screenY);
    EXPECT_EQ(starSettings.respawnMarker, 0);
    // Stars 1 and 6 come straight after the two collapsed ones, so a marker left set would show in
    // them. The stars listed must not respawn in this pass, as that would collapse their trails as
    // well.
    for (int i : {1, 4, 6, 999}) {
        EXPECT_EQ(Star(i).trailX, before[i].screenX) << "star " << i;
        EXPECT_EQ(Star(i).trailY, before[i].screenY) << "star " << i;
    }
}

}  // namespace
