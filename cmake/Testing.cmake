# How a folder becomes tests, fuzz targets or benchmarks.

enable_testing()
include(GoogleTest)

# The programs of the tests labelled `standalone`: those that start no X server, sound server or web server, which CI
# also runs under the sanitizers.
add_custom_target(standalone_tests)

# add_folder_tests(<name> [GUI] [SERIAL] [WEB] [STANDALONE] [TIMEOUT <seconds>] [LINKS <target>...]
#                  [NEEDS <target>...])
# One program of the current folder, labelled with the folder's name under tests/. Each test runs in its own
# process with its own home folder. GUI gives it an off-screen QApplication; SERIAL keeps other tests from
# running beside it; WEB says that it or the programs it starts load the web engine; STANDALONE says that it needs no
# display, sound server or web server, and adds the label `standalone`; NEEDS names programs and data that must be
# built first; TIMEOUT gives each test longer than the usual five minutes.
function(add_folder_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GUI;SERIAL;WEB;STANDALONE" "TIMEOUT" "LINKS;NEEDS")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    folder_sources(sources)
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/test-bin")
    target_link_libraries(${name} PRIVATE ${arg_LINKS} $<IF:$<BOOL:${arg_GUI}>,support_gui_main,support_main>)
    if(arg_NEEDS)
        add_dependencies(${name} ${arg_NEEDS})
    endif()
    if(NOT PLAYER_SANITIZERS)
        target_compile_options(${name} PRIVATE -O0)
        set_property(GLOBAL APPEND PROPERTY PRECOMPILED_TESTS ${name})
    endif()
    file(RELATIVE_PATH labels "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(arg_STANDALONE)
        list(APPEND labels standalone)
        add_dependencies(standalone_tests ${name})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${arg_TIMEOUT} RUN_SERIAL ${arg_SERIAL})
    set(environment ${SANITIZER_ENVIRONMENT})
    if(arg_WEB)
        set(environment ${SANITIZER_WEB_ENVIRONMENT})
    endif()
    # Once the tests are discovered: the discovery flattens a list given among its properties.
    set(properties "LABELS [==[${labels}]==]")
    if(environment)
        string(APPEND properties " ENVIRONMENT [==[${environment}]==]")
    endif()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    file(CONFIGURE OUTPUT "${script}" @ONLY
        CONTENT "if(@name@_TESTS)\n    set_tests_properties(\${@name@_TESTS} PROPERTIES @properties@)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# add_fuzz_target(<name> <source> LINKS <target>...)
# With the fuzz preset, a libFuzzer program. Otherwise a test that replays the files in inputs/<name>/.
function(add_fuzz_target name source)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS")
    add_executable(fuzz_${name} ${source})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/test-bin")
    target_include_directories(fuzz_${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(fuzz_${name} PRIVATE ${arg_LINKS})
    if(PLAYER_FUZZING)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        return()
    endif()
    target_link_libraries(fuzz_${name} PRIVATE support_fuzz_main)
    file(GLOB inputs CONFIGURE_DEPENDS "inputs/${name}/*")
    if(inputs)
        add_test(NAME Fuzz.${name} COMMAND fuzz_${name} ${inputs})
        set_tests_properties(Fuzz.${name} PROPERTIES LABELS "fuzz;standalone" TIMEOUT 300
                             ENVIRONMENT "${SANITIZER_ENVIRONMENT}")
        add_dependencies(standalone_tests fuzz_${name})
    endif()
endfunction()

# add_folder_benchmark([LINKS <target>...] [NEEDS <target>...]): the program behind `tools/bench <folder>`.
function(add_folder_benchmark)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LINKS;NEEDS")
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME area)
    folder_sources(sources)
    add_executable(bench_${area} ${sources})
    set_target_properties(bench_${area} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/test-bin")
    target_link_libraries(bench_${area} PRIVATE ${arg_LINKS} benchmark_report)
    if(arg_NEEDS)
        add_dependencies(bench_${area} ${arg_NEEDS})
    endif()
endfunction()
