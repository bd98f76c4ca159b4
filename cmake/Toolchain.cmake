# Language level, warnings, sanitizers and the tools that make rebuilding fast.

set(PLAYER_SANITIZERS "" CACHE STRING "Comma-separated sanitizers to build with")
option(PLAYER_FUZZING "Link the fuzz targets with libFuzzer (needs clang)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")

# Line tables are enough for stack traces and profiles; full debug information doubles the build time.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1")

# GCC 12 raises -Wrestrict falsely inside std::string (its bug 105329).
add_compile_options(-fPIC -Wall -Wextra -Werror -Wno-missing-field-initializers
                    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict> -Wno-error=invalid-pch)
add_compile_definitions(QT_NO_DEBUG)
include_directories("${PROJECT_SOURCE_DIR}/src")

if(PLAYER_SANITIZERS)
    # Instrumented code makes GCC's flow warnings misfire.
    add_compile_options(-fsanitize=${PLAYER_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -O1
                        -Wno-error)
    add_link_options(-fsanitize=${PLAYER_SANITIZERS})
endif()
# What instrumented programs need in their environment, when the tests or the build run them.
set(SANITIZER_ENVIRONMENT "")
if(PLAYER_SANITIZERS MATCHES "thread")
    # The X connection, the sound server's client, the web engine, the session bus and the dynamic loader allocate
    # memory on one thread and copy or free it on another, guarded by lock-free queues and atomics that are not
    # instrumented. Their calls to the allocator and to memcpy go unchecked; their mutexes and all of our own accesses,
    # callbacks from them included, stay checked. Ignoring these libraries by name instead would hide their mutexes too.
    set(SANITIZER_ENVIRONMENT
        "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan-suppressions.txt:ignore_noninstrumented_modules=1")
endif()
if(PLAYER_SANITIZERS MATCHES "address")
    # The runtime notes where each loaded module's thread data lies by guessing the C library's layout, and takes
    # an allocation that begins 16 bytes into a page for the older layout: it reads its own allocator's header as
    # a range, and the leak check at exit dies scanning it. Unnoted, that data is still found through the thread's
    # own table, so no leak goes unseen.
    set(SANITIZER_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-suppressions.txt:intercept_tls_get_addr=0")
endif()
# For programs that load the web engine, which deletes some of its own objects through a base of another size. No
# suppression can name a library for that check, so it is off for them alone; in our code such a deletion is mostly a
# compile error already (-Wdelete-non-virtual-dtor).
set(SANITIZER_WEB_ENVIRONMENT ${SANITIZER_ENVIRONMENT})
if(PLAYER_SANITIZERS MATCHES "address")
    list(APPEND SANITIZER_WEB_ENVIRONMENT "ASAN_OPTIONS=new_delete_type_mismatch=0")
endif()
if(PLAYER_FUZZING)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    # Relative paths let several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime "${CCACHE}")
endif()

find_program(MOLD mold)
if(MOLD AND NOT PLAYER_SANITIZERS)
    add_link_options(-fuse-ld=mold)
endif()
