// The child side of RunInChild: whether this process is a scenario child, and how a stop
// point ends it.
#pragma once

namespace harness {

bool InChild();
// Tells the parent the child stopped at a stop point and ends the process at once.
[[noreturn]] void EndAtStopPoint();

}  // namespace harness
