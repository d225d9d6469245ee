# JUCE's own CMake functions compile every module again for each target that uses it. Here they are compiled once:
#
#   juce        all the modules, for the plug-in and its unit tests
#   juce_base   all but juce_audio_processors, which the test host compiles again with hosting switched on

find_path(JUCE_MODULES_DIR juce_core/juce_core.h PATH_SUFFIXES share/juce/modules REQUIRED)
find_path(FST_INCLUDE_DIR fst.h PATH_SUFFIXES pluginterfaces/fst REQUIRED)
pkg_check_modules(juceLibraries REQUIRED IMPORTED_TARGET
                  freetype2 libpng libjpeg zlib flac ogg vorbis vorbisenc vorbisfile gl)

set(juceModules
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra juce_opengl
    juce_audio_basics juce_audio_formats juce_audio_processors juce_dsp juce_analytics)

add_library(juce_headers INTERFACE)
target_include_directories(juce_headers SYSTEM INTERFACE
                           "${JUCE_MODULES_DIR}" "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
list(TRANSFORM juceModules REPLACE ".+" "JUCE_MODULE_AVAILABLE_\\0=1" OUTPUT_VARIABLE availableModules)
target_compile_definitions(juce_headers INTERFACE
    ${availableModules}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    LINUX=1
    $<$<CONFIG:Debug>:_DEBUG=1>)

function(add_juce_library name)
    list(TRANSFORM ARGN REPLACE ".+" "${JUCE_MODULES_DIR}/\\0/\\0.cpp" OUTPUT_VARIABLE sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE -w)
    target_link_libraries(${name} PUBLIC juce_headers)
endfunction()

set(baseModules ${juceModules})
list(REMOVE_ITEM baseModules juce_audio_processors)
add_juce_library(juce_base ${baseModules})
target_include_directories(juce_base SYSTEM PRIVATE ${juceLibraries_INCLUDE_DIRS})
target_link_libraries(juce_base PUBLIC ${juceLibraries_LINK_LIBRARIES} Threads::Threads ${CMAKE_DL_LIBS})

add_juce_library(juce juce_audio_processors)
target_link_libraries(juce PUBLIC juce_base)

# add_mended_header(library source name [wrong right]...): an interface library that puts a corrected copy of an
# installed header on the include path, under a name of our choice. The copy is in the library's folder.
function(add_mended_header library source name)
    file(READ "${source}" text)

    # By index, since a list would split a correction at its semicolons.
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE 3 ${last} 2)
        math(EXPR next "${index} + 1")
        string(REPLACE "${ARGV${index}}" "${ARGV${next}}" text "${text}")
    endforeach()

    set(folder "${PROJECT_BINARY_DIR}/${library}")
    file(GENERATE OUTPUT "${folder}/${name}" CONTENT "${text}")

    if(NOT TARGET ${library})
        add_library(${library} INTERFACE)
        target_include_directories(${library} INTERFACE "${folder}")
    endif()
endfunction()

# The free VST2 headers, under the names that JUCE includes. JUCE would write past the end of two of their structures:
# it counts on eight inline speakers, and adds a terminator to a pin's longest short label.
foreach(header fst.h aeffect.h aeffectx.h)
    add_mended_header(vst2_headers "${FST_INCLUDE_DIR}/${header}" pluginterfaces/vst2.x/${header}
                      "speakers[]" "speakers[8]" "MaxShortLabelLen, 8" "MaxShortLabelLen, 7")
endforeach()

# JUCE's VST3 client copies a vector for each input bus of each block, which allocates on the audio thread.
set(header juce_audio_processors/format_types/juce_VST3Common.h)
add_mended_header(vst3_headers "${JUCE_MODULES_DIR}/${header}" ${header}
                  "const auto mapping = map[busIndex]" "const auto& mapping = map[busIndex]")

# patch_juce_source(output source patch): a copy of a JUCE source with a unified diff applied, written to output as
# the build is configured. The patch names the SHA-256 of the text that it was made against, before its hunks. A
# JUCE whose text the patch no longer fits stops the build, naming the hunks that failed by the titles after their @@;
# any other text than the one it was made for gets a warning, since a hunk may have found its context in another place.
# JUCE's sources end their lines with CR LF, which reading drops, so patches are made against LF line ends.
find_program(PATCH_PROGRAM patch REQUIRED)

# failed_hunks(variable diff said): the titles of the hunks that patch, in its output, said had failed.
function(failed_hunks variable diff said)
    # A semicolon would split a title in two.
    string(REPLACE ";" "," diff "${diff}")
    string(REGEX MATCHALL "\n@@ -[^\n]*" titles "${diff}")
    list(TRANSFORM titles REPLACE "^\n@@[^@]*@@ *" "")
    list(LENGTH titles numTitles)
    string(REGEX MATCHALL "Hunk #[0-9]+ FAILED" failures "${said}")
    set(named "")

    foreach(failure IN LISTS failures)
        string(REGEX MATCH "[0-9]+" number "${failure}")
        set(title "")

        if(number LESS_EQUAL numTitles)
            math(EXPR index "${number} - 1")
            list(GET titles ${index} title)
        endif()

        string(APPEND named "\n  hunk ${number}: ${title}")
    endforeach()

    set(${variable} "${named}" PARENT_SCOPE)
endfunction()

function(patch_juce_source output source patch)
    file(READ "${source}" text)
    file(READ "${patch}" diff)
    file(WRITE "${output}.original" "${text}")
    file(REMOVE "${output}.patched")

    # Forced, since patch would otherwise take a JUCE that holds the first hunk already for one that holds them all.
    execute_process(
        COMMAND "${PATCH_PROGRAM}" --force --fuzz=0 --no-backup-if-mismatch --reject-file=-
                "--output=${output}.patched" "${output}.original" "${patch}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE said
        ERROR_VARIABLE said)

    set(patched "")

    if(EXISTS "${output}.patched")
        file(READ "${output}.patched" patched)
    endif()

    file(REMOVE "${output}.original" "${output}.patched")
    failed_hunks(unfit "${diff}" "${said}")

    if(status EQUAL 1 AND unfit)
        message(FATAL_ERROR "${patch} no longer fits ${source}. Make it again against this JUCE, or drop it if JUCE "
                            "no longer needs what it mends.${unfit}\n${said}")
    endif()

    # Patch takes a file without a single hunk for one with nothing to change.
    if(NOT status EQUAL 0 OR patched STREQUAL "" OR patched STREQUAL text)
        if(status EQUAL 0)
            set(status "it changed nothing")
        elseif(status MATCHES "^[0-9]+$")
            set(status "it ended with status ${status}")
        endif()

        message(FATAL_ERROR "${PATCH_PROGRAM} did not apply ${patch}: ${status}.\n${said}")
    endif()

    string(SHA256 hash "${text}")
    string(FIND "${diff}" "${hash}" madeForThisText)

    if(madeForThisText EQUAL -1)
        message(WARNING "${source} is not the text that ${patch} was made against. It fits, but see that each hunk "
                        "went where it belongs, and make the patch again against this JUCE.\n${said}")
    endif()

    # Written only when it changes, so that a configure compiles nothing again needlessly.
    set(current "")

    if(EXISTS "${output}")
        file(READ "${output}" current)
    endif()

    if(NOT current STREQUAL patched)
        file(WRITE "${output}" "${patched}")
    endif()

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}" "${patch}")
endfunction()
