# Language level, warnings, sanitizers and the tools that keep the build quick.

set(KESTOVA_SANITIZERS "" CACHE STRING "Value of -fsanitize=, or empty")
option(KESTOVA_WARNINGS_AS_ERRORS "Stop at the first compiler warning" OFF)

if(NOT CMAKE_BUILD_TYPE AND NOT KESTOVA_SANITIZERS)
    set(CMAKE_BUILD_TYPE Release)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${KESTOVA_WARNINGS_AS_ERRORS})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")

# Programs get -fPIC too, so that they share the libraries' precompiled header. Fused multiply-add
# stays off because coordinates that the server reads must round alike on every processor.
add_compile_options(-fPIC -ffp-contract=off -Wall -Wextra -Wno-missing-field-initializers
                    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises these inside std::string and std::optional.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -fpch-preprocess)
endif()

if(KESTOVA_SANITIZERS)
    add_compile_options(-O1 -g1 -fno-omit-frame-pointer -fsanitize=${KESTOVA_SANITIZERS}
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${KESTOVA_SANITIZERS})
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    if(KESTOVA_SANITIZERS MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-tsan) # Qt's headers use fences.
    endif()
endif()

find_program(KESTOVA_CCACHE ccache)
if(KESTOVA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        "${KESTOVA_CCACHE}")
endif()

find_program(KESTOVA_MOLD mold)
if(KESTOVA_MOLD)
    add_link_options(-fuse-ld=mold)
endif()
add_link_options(LINKER:--as-needed)
