# cmake -DIN=FILE -DOUT=SOURCE -P embed_text.cmake: SOURCE defines ManualText() as
# FILE's bytes, whatever they hold.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "(..)" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUT}" "// Generated from ${IN}.\n#include \"app/manual_text.h\"\n\nnamespace {\nconst char kText[] = {${bytes}'\\0'};\n}  // namespace\n\nconst char* ManualText() { return kText; }\n")
