// The star records, their pool, the frame geometry and the flight settings, and the step
// that moves one star through one frame. All of it is process-wide, one instance per program.
#pragma once
#include <windows.h>

#include "random_generator.h"

#define STAR_COUNT 1000
#define STAR_START_DEPTH 256
#define MIN_SPEED 1
#define MAX_SPEED 10

struct StarRecord {
    LONG x;
    LONG y;
    LONG z;
    LONG screenX;
    LONG screenY;
    LONG trailX;
    LONG trailY;
};

struct StarPool {
    StarRecord stars[STAR_COUNT];
};
static_assert(sizeof(StarPool) == 28000, "the pool block holds exactly 1000 packed records");

struct FrameGeometry {
    DWORD width;
    DWORD height;
    DWORD centerX;
    DWORD centerY;
};

struct StarSettings {
    DWORD speed;
    BYTE trailsOn;
    BYTE respawnMarker;
};

// The pool block and its locked pointer. AllocateStarPool and ReleaseStarPool set them; a
// null pointer means there is no pool and a frame steps nothing.
extern HGLOBAL starPoolHandle;
extern StarPool* starPool;

extern FrameGeometry frameGeometry;

// Each program defines its own instance with its initial values, for example
//     StarSettings starSettings = {2, 1, 0};   // speed, trailsOn, respawnMarker
extern StarSettings starSettings;

// Reads right and bottom of the client rectangle; left and top are 0 by construction.
void SetFrameGeometry(const RECT& clientRect);
void RespawnStar(StarRecord& star);
void StepStar(StarRecord& star);
