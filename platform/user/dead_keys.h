// Dead keys: what a dead key's character and the next key's make together. The table is
// our own, from Unicode's decompositions of the letters of the ANSI code page (1252), so
// no Compose file is read.
#pragma once

namespace user {

// The letter `base` with the accent whose spacing form `dead` is; 0 when they make none.
char32_t Compose(char32_t dead, char32_t base);

}  // namespace user
