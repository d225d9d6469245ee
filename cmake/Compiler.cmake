# The flags that every target shares. They are global because the precompiled headers are only valid under one set.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")

add_compile_options(
    -fPIC
    -ffp-contract=off # Every operation is rounded on its own, so the sound is the same on every processor.
    -fno-math-errno
    -ffunction-sections
    -fdata-sections
    "SHELL:-Xclang -fno-pch-timestamp") # Lets ccache keep what is built on precompiled headers.
add_link_options(-fuse-ld=mold LINKER:--gc-sections)

set(VELLMIREL_SANITIZERS "" CACHE STRING "What to pass to -fsanitize=")
if(VELLMIREL_SANITIZERS)
    add_compile_options(-fsanitize=${VELLMIREL_SANITIZERS} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${VELLMIREL_SANITIZERS})
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # With paths relative to the folder that holds both trees, one checkout can use what another has compiled.
    set(commonRoot "${PROJECT_SOURCE_DIR}")
    cmake_path(IS_PREFIX commonRoot "${PROJECT_BINARY_DIR}" buildIsInside)
    if(NOT buildIsInside)
        cmake_path(GET commonRoot PARENT_PATH commonRoot)
    endif()

    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${commonRoot} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})

    # CMake would also name the plain header, by an absolute path that ccache does not shorten.
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
endif()

# A static library's sources need not wait for the libraries below it to be archived.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
