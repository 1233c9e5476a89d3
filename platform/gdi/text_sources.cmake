# Fonts and text: sources listed by the text code, included from the gdi folder.
