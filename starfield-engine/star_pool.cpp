/*
 * Moves stars towards the viewer and projects them onto the frame. The geometry must be set first:
 * RespawnStar takes its random bounds from it, and StepStar uses it to project and cull. StepStar
 * calls RespawnStar when a star's depth is used up.
 */
#include "star_pool.h"

HGLOBAL starPoolHandle = NULL;
StarPool* starPool = NULL;
FrameGeometry frameGeometry = {0, 0, 0, 0};

void SetFrameGeometry(const RECT& clientRect) {
    frameGeometry.width = (DWORD)clientRect.right;
    frameGeometry.height = (DWORD)clientRect.bottom;
    frameGeometry.centerX = frameGeometry.width >> 1;
    frameGeometry.centerY = frameGeometry.height >> 1;
}

void RespawnStar(StarRecord& star) {
    star.x = (LONG)(NextRandom(frameGeometry.width) - frameGeometry.centerX);
    star.y = (LONG)(NextRandom(frameGeometry.height) - frameGeometry.centerY);
    star.z = STAR_START_DEPTH;
    star.screenX = (LONG)frameGeometry.centerX;
    star.screenY = (LONG)frameGeometry.centerY;
}

// Scale by 256 and divide by depth, truncating toward zero; the shift and the sum wrap in
// 32 bits, so they are done unsigned.
static LONG Project(LONG offset, LONG depth, DWORD center) {
    LONG scaled = (LONG)((DWORD)offset << 8);
    return (LONG)((DWORD)(scaled / depth) + center);
}

void StepStar(StarRecord& star) {
    // Keeps the depth above 0 for the division in Project: at speed 2, depth 3 steps to 1, but
    // depth 2 respawns first.
    if ((DWORD)star.z <= starSettings.speed) {
        RespawnStar(star);
        starSettings.respawnMarker = 1;
    }
    if (starSettings.trailsOn) {
        star.trailX = star.screenX;
        star.trailY = star.screenY;
    }
    star.z = (LONG)((DWORD)star.z - starSettings.speed);
    star.screenX = Project(star.x, star.z, frameGeometry.centerX);
    star.screenY = Project(star.y, star.z, frameGeometry.centerY);
    if (starSettings.trailsOn && starSettings.respawnMarker) {
        star.trailX = star.screenX;
        star.trailY = star.screenY;
        starSettings.respawnMarker = 0;
    }
    // As unsigned values, negative coordinates become huge, so one comparison catches both sides.
    // Depth 0 makes the next step respawn the star.
    if ((DWORD)star.screenX > frameGeometry.width || (DWORD)star.screenY > frameGeometry.height) star.z = 0;
}
