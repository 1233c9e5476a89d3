// The process's ANSI code page, 1252 as on a Western Windows: the byte a character reaches
// the A functions as.
#pragma once

namespace user {

// The character's byte in code page 1252; for a character the code page lacks, the best fit
// Windows gives (an accented Latin letter without its accent) or '?'.
char ToAnsi(char32_t character);

}  // namespace user
