/*
 * Passes control to the ProgramEntry of whichever host is linked in.
 */
#include "program_entry.h"

int main() { ProgramEntry(); }
