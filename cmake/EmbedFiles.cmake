# Writes ${stem}.h and ${stem}.cpp, which hold the bytes of ${files}. See vellmirel_embed_files.

foreach(file IN LISTS files)
    cmake_path(GET file FILENAME name)
    string(MAKE_C_IDENTIFIER "${name}" name)
    file(SIZE "${file}" size)
    file(READ "${file}" bytes HEX)
    string(REGEX REPLACE "(..)" "\\\\x\\1" bytes "${bytes}")
    string(APPEND declarations "extern const std::string_view ${name};\n")
    string(APPEND definitions "constinit const std::string_view ${name} { \"${bytes}\", ${size} };\n")
endforeach()

file(WRITE "${stem}.h" "#pragma once\n#include <string_view>\nnamespace embedded::${namespace}\n{\n${declarations}}\n")
file(WRITE "${stem}.cpp" "#include \"${namespace}.h\"\nnamespace embedded::${namespace}\n{\n${definitions}}\n")
