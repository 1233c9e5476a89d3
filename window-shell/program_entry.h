// The entry of a program's process, set up by its host (modeless or modal). It never
// returns: it ends the process with the program's exit code.
#pragma once

[[noreturn]] void ProgramEntry();
