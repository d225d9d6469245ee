# Everything here comes from the packages in packages.txt. The moodycamel queues are plain headers and need no target.

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Protobuf REQUIRED)
find_package(CURL REQUIRED)

pkg_check_modules(xxhash REQUIRED IMPORTED_TARGET libxxhash)

# For vexa/links/remote alone.
pkg_check_modules(grpc REQUIRED IMPORTED_TARGET grpc++)
find_program(GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)

# Linked statically, so that a host with an FFTW of its own shares neither our planner nor its lack of a lock.
find_library(FFTW3F_ARCHIVE libfftw3f.a REQUIRED)
add_library(fftw3f STATIC IMPORTED)
set_target_properties(fftw3f PROPERTIES IMPORTED_LOCATION "${FFTW3F_ARCHIVE}")
