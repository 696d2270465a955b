# Writes OUTPUT, a C++ source holding the bytes of each file of INPUTS as
#   extern const unsigned char <name>[]; extern const std::size_t <name>Size;
# with <name> given by NAMES (one per input, same order).
#   cmake -DOUTPUT=... -DINPUTS="a;b" -DNAMES="x;y" -P EmbedFiles.cmake
set(source "// Made by EmbedFiles.cmake from the files it names; do not edit.\n#include <cstddef>\n\n")
list(LENGTH INPUTS count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET INPUTS ${i} input)
  list(GET NAMES ${i} name)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n  " bytes "${bytes}")
  string(APPEND source "extern const unsigned char ${name}[] = {\n  ${bytes}\n};\n")
  string(APPEND source "extern const std::size_t ${name}Size = ${size};\n\n")
endforeach()
file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
