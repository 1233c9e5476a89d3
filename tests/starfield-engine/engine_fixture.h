// Puts the engine's process-wide state back to a program's start: generator at 0, a fresh
// zero-filled pool, streaks on, speed 2, marker clear.
#pragma once
#include <gtest/gtest.h>

#include "star_pool.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        RandomState = 0;
        starSettings = {2, 1, 0};
        pool = StarPool{};
        starPool = &pool;
        SetFrameGeometry(RECT{0, 0, 400, 300});
    }
    void TearDown() override { starPool = NULL; }

    StarRecord& Star(int i) { return pool.stars[i]; }

    StarPool pool{};
};
