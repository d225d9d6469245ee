# How our own libraries are declared.

option(VELLMIREL_PRECOMPILED_HEADERS "Precompile JUCE's headers" ON)

add_library(vellmirel_options INTERFACE)
target_include_directories(vellmirel_options INTERFACE "${PROJECT_SOURCE_DIR}")
target_compile_options(vellmirel_options INTERFACE -Wall -Wextra)
target_link_libraries(vellmirel_options INTERFACE juce_headers)

# A target that does nothing but own one set of precompiled headers, for others to reuse.
function(vellmirel_add_precompiled_headers name)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    target_link_libraries(${name} PRIVATE vellmirel_options)
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

function(vellmirel_use_precompiled_headers target owner)
    if(VELLMIREL_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()

set(commonHeaders
    <juce_audio_processors/juce_audio_processors.h> <juce_dsp/juce_dsp.h> <juce_opengl/juce_opengl.h>
    <chrono> <optional> <span> <thread> <variant>)
vellmirel_add_precompiled_headers(library_headers ${commonHeaders})

# The sources of the current folder and its sub-folders, but for those that have a CMakeLists.txt of their own.
function(vellmirel_find_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" *.cpp)
    file(GLOB_RECURSE others CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CMakeLists.txt)
    list(FILTER others INCLUDE REGEX "/")
    foreach(other IN LISTS others)
        cmake_path(GET other PARENT_PATH folder)
        list(FILTER sources EXCLUDE REGEX "^${folder}/")
    endforeach()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# vellmirel_add_library(name library...): the current folder as one static library.
function(vellmirel_add_library name)
    vellmirel_find_sources(sources)
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE vellmirel_options ${ARGN})
        return()
    endif()

    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC vellmirel_options ${ARGN})
    vellmirel_use_precompiled_headers(${name} library_headers)
endfunction()

# vellmirel_embed_files(target namespace file...): compiles files into a target. "embedded/<namespace>.h" then declares
# embedded::<namespace>::<file name, with _ for each other character> as a std::string_view of the file's bytes.
function(vellmirel_embed_files target namespace)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/generated")
    list(TRANSFORM ARGN PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" REGEX "^[^/]" OUTPUT_VARIABLE files)
    add_custom_command(
        OUTPUT "${folder}/embedded/${namespace}.h" "${folder}/embedded/${namespace}.cpp"
        COMMAND ${CMAKE_COMMAND} "-Dstem=${folder}/embedded/${namespace}" "-Dnamespace=${namespace}" "-Dfiles=${files}"
                -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake"
        DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake"
        VERBATIM)
    target_sources(${target} PRIVATE "${folder}/embedded/${namespace}.h" "${folder}/embedded/${namespace}.cpp")
    target_include_directories(${target} PRIVATE "${folder}")
endfunction()
