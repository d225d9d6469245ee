# Fails if a folder below ${root} includes one that stands under it.

cmake_minimum_required(VERSION 3.25)

set(layers lumio vexa/proto vexa/core vexa/network vexa/links vexa/view vexa/processor tarn/core tarn/dsp tarn/gui
           tarn/opengl shared processor Common view plugin tests)

set(forbidden ${layers})
foreach(layer IN LISTS layers)
    list(POP_FRONT forbidden)
    if(NOT forbidden)
        break()
    endif()

    # The sound and the editor meet only over a link.
    set(others ${forbidden})
    if(layer MATCHES "^(Common|view)$")
        list(APPEND others processor)
    elseif(layer MATCHES "^(shared|processor)$")
        list(APPEND others tarn/gui tarn/opengl)
    endif()
    list(JOIN others "|" pattern)

    file(GLOB_RECURSE files "${root}/${layer}/*.h" "${root}/${layer}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^#include \"(${pattern})/")
        if(includes)
            message(SEND_ERROR "${file}: ${includes}")
        endif()
    endforeach()
endforeach()
