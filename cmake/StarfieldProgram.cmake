# starfield_program(NAME RC_FILE SOURCES...): one of the five programs, with its resource
# script compiled by windres. (Filled in with the resource embedding of the native build.)
