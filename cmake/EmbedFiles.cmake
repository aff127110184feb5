# Script mode: writes SwBinaryData.h and SwBinaryData.cpp into OUT_DIR from the symbols and
# files listed by MANIFEST (see SolewiseResources.cmake).

include(${MANIFEST})

set(header "// Generated from resources/ at build time; do not edit.\n#pragma once\n\n#include <cstddef>\n\nnamespace SwBinaryData\n{\n")
set(source "// Generated from resources/ at build time; do not edit.\n#include \"SwBinaryData.h\"\n\nnamespace SwBinaryData\n{\n")

list(LENGTH SYMBOLS count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last})
    list(GET SYMBOLS ${i} symbol)
    list(GET FILES ${i} path)

    file(SIZE ${path} size)
    file(READ ${path} hex HEX)
    # Sixteen bytes a line, each written as 0xNN.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x..," 16 line)
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")

    string(APPEND header "extern const unsigned char ${symbol}[];\nextern const std::size_t ${symbol}Size;\n")
    # A trailing zero keeps an empty file a valid array; it is not counted in the size.
    string(APPEND source "extern const unsigned char ${symbol}[] = {\n    ${bytes}0x00\n};\n")
    string(APPEND source "extern const std::size_t ${symbol}Size = ${size};\n\n")
endforeach()

string(APPEND header "} // namespace SwBinaryData\n")
string(APPEND source "} // namespace SwBinaryData\n")

file(WRITE ${OUT_DIR}/SwBinaryData.h "${header}")
file(WRITE ${OUT_DIR}/SwBinaryData.cpp "${source}")
