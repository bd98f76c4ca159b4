# How a folder becomes a library, a module or a program.

# The sources of the current folder and of those below it that have no CMakeLists.txt of their own.
function(folder_sources result)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS *.cpp *.h)
    file(GLOB_RECURSE lists */CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        if(NOT folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
            file(GLOB_RECURSE foreign "${folder}/*.cpp" "${folder}/*.h")
            list(REMOVE_ITEM files ${foreign} "")
        endif()
    endforeach()
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# add_folder_library(<name> [MOC] [LINKS <target>...])
# A static library of the current folder. MOC is for folders that hold a Q_OBJECT class.
function(add_folder_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "MOC" "" "LINKS")
    folder_sources(sources)
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES AUTOMOC ${arg_MOC} LINKER_LANGUAGE CXX)
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
    set_property(GLOBAL APPEND PROPERTY PRECOMPILED_LIBRARIES ${name})
endfunction()

# add_folder_module(<name> [MOC] [LINKS <target>...])
# A shared object of the current folder that exports only what it marks as visible.
function(add_folder_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "MOC" "" "LINKS")
    folder_sources(sources)
    add_library(${name} SHARED ${sources})
    set_target_properties(${name} PROPERTIES AUTOMOC ${arg_MOC} VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${name} PRIVATE ${arg_LINKS})
    target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL)
endfunction()

# embed_file(<target> <function> <file> [DEPENDS <target or file>...])
# Puts a file into the target. The code that wants it declares `std::string_view <function>();`.
function(embed_file target function file)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEPENDS")
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp")
    add_custom_command(OUTPUT "${source}"
        COMMAND "${CMAKE_COMMAND}" "-DFUNCTION=${function}" "-DFILE=${file}" "-DOUTPUT=${source}"
                -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
        DEPENDS "${file}" ${arg_DEPENDS} "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
        VERBATIM)
    target_sources(${target} PRIVATE "${source}")
    set_source_files_properties("${source}" PROPERTIES SKIP_AUTOMOC ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# embed_module(<target> <function> <module>): embeds a shared object for TEmbeddedModule to load.
function(embed_module target function module)
    embed_file(${target} ${function} "$<TARGET_FILE:${module}>" DEPENDS ${module})
endfunction()

# stamp_executable(<target> <version a.b.c.d> <container offset>): appends the executable trailer.
function(stamp_executable target version offset)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/stamp-executable" "$<TARGET_FILE:${target}>"
                ${version} ${offset}
        VERBATIM)
endfunction()

include(GNUInstallDirs)

# Where `cmake --install` puts programs, as its scripts spell it: the prefix may be changed at install time.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(INSTALLED_BINDIR "\$ENV{DESTDIR}${CMAKE_INSTALL_BINDIR}")
else()
    set(INSTALLED_BINDIR "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
endif()

# install_stamped_program(<name> <file>): installs a stamped program byte for byte. `cmake --install --strip`
# strips it and appends its trailer again, which stripping would drop.
function(install_stamped_program name file)
    install(PROGRAMS "${file}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${Python3_EXECUTABLE}\" \"${PROJECT_SOURCE_DIR}/tools/strip-executable\"
                                    \"${INSTALLED_BINDIR}/${name}\" \"${CMAKE_STRIP}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endfunction()
