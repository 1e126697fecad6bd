# How a folder of tests/ and a file of bench/ become programs.

find_package(GTest REQUIRED)
include(GoogleTest)

# OpenCV, the reference for the engine's pixel work. Its two modules are found one by one, since
# Debian ships the CMake package only with all of them.
find_path(KESTOVA_OPENCV_HEADERS opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(KESTOVA_OPENCV_CORE opencv_core REQUIRED)
find_library(KESTOVA_OPENCV_IMGPROC opencv_imgproc REQUIRED)
add_library(kestova_opencv INTERFACE)
target_include_directories(kestova_opencv SYSTEM INTERFACE "${KESTOVA_OPENCV_HEADERS}")
target_link_libraries(kestova_opencv INTERFACE ${KESTOVA_OPENCV_IMGPROC} ${KESTOVA_OPENCV_CORE})

# The precompiled header that the Qt tests share.
add_library(kestova_qt_testing STATIC "${PROJECT_BINARY_DIR}/generated/empty.cpp")
target_link_libraries(kestova_qt_testing PUBLIC kestova_qt GTest::gmock GTest::gtest)
target_include_directories(kestova_qt_testing PUBLIC "${PROJECT_SOURCE_DIR}/tests")
target_precompile_headers(kestova_qt_testing PRIVATE
    ${KESTOVA_PRECOMPILED_HEADERS} <support/printers.h> <gmock/gmock.h>)

function(kestova_use_test_headers target no_qt)
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${target} PUBLIC GTest::gmock GTest::gtest)
    if(NOT no_qt)
        target_link_libraries(${target} PUBLIC kestova_qt_testing)
        target_precompile_headers(${target} REUSE_FROM kestova_qt_testing)
    endif()
endfunction()

# kestova_add_test_support(<name> [NO_QT] SOURCES ... [LINKS ...])
#
# Makes the library kestova_test_<name> of fakes and fixtures.
function(kestova_add_test_support name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_QT" "" "SOURCES;LINKS")
    add_library(kestova_test_${name} STATIC ${arg_SOURCES})
    target_link_libraries(kestova_test_${name} PUBLIC ${arg_LINKS})
    kestova_use_test_headers(kestova_test_${name} ${arg_NO_QT})
endfunction()

# kestova_add_tests(<module> [NO_QT] SOURCES ... [LINKS ...] [PROPERTIES ...])
#
# Makes the program <module>_tests. CTest runs each of its tests in a process of its own, under the
# label <module>, with the further test properties given.
function(kestova_add_tests module)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_QT" "" "SOURCES;LINKS;PROPERTIES")
    set(target ${module}_tests)
    add_executable(${target} ${arg_SOURCES})
    kestova_use_test_headers(${target} ${arg_NO_QT})
    target_link_libraries(${target} PRIVATE
        ${arg_LINKS} $<IF:$<BOOL:${arg_NO_QT}>,GTest::gtest_main,kestova_test_main>)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS ${module} ${arg_PROPERTIES})
endfunction()

# kestova_add_benchmark(<name> [NO_QT] SOURCES ... [LINKS ...])
#
# Makes the program <name>_bench. A Qt benchmark runs in the same surroundings as a test.
function(kestova_add_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_QT" "" "SOURCES;LINKS")
    set(target ${name}_bench)
    add_executable(${target} ${arg_SOURCES})
    kestova_use_test_headers(${target} ${arg_NO_QT})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
    target_link_libraries(${target} PRIVATE
        ${arg_LINKS} $<IF:$<BOOL:${arg_NO_QT}>,benchmark::benchmark_main,kestova_bench_main>)
    add_dependencies(benchmarks ${target})
endfunction()
