# Helpers shared by every folder: warnings on our own targets, one library per folder,
# one test program per folder.

set(VELMORA_SANITIZER "" CACHE STRING "Sanitizers for the whole build: '', 'address,undefined' or 'thread'")
if(VELMORA_SANITIZER)
    add_compile_options(-fsanitize=${VELMORA_SANITIZER} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${VELMORA_SANITIZER})
endif()

# Fuzz builds instrument every library for libFuzzer and add the targets of fuzz/.
option(VELMORA_FUZZ "Build the fuzz targets (clang only)" OFF)
if(VELMORA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VELMORA_FUZZ needs clang's libFuzzer")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()

function(velmora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# velmora_library(NAME SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
# A static library whose public headers sit beside its sources; includes are written
# from the repository root ("server/Codec.h").
function(velmora_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
    velmora_warnings(${name})
endfunction()

# velmora_test(NAME SOURCES ... [LIBS ...] [LABELS ...])
# One GoogleTest program; every case becomes a CTest test. Label "threads" marks the
# programs that also run under ThreadSanitizer in CI.
function(velmora_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    velmora_warnings(${name})
    set(properties TIMEOUT 300)
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()

# velmora_benchmark(NAME SOURCES ... [LIBS ...])
function(velmora_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    velmora_warnings(${name})
endfunction()
