# The libraries we link. Those found through pkg-config are the targets PkgConfig::<name>.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network PrintSupport Svg Test WebEngineWidgets)
find_package(Threads REQUIRED)
find_package(cubeb REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(PkgConfig REQUIRED)

foreach(name
        icu-i18n libarchive libavcodec libavformat libavutil libcrypto libcurl libjpeg libmpg123 libpulse xcb
        libswresample libswscale ogg pocketsphinx speex sphinxbase sqlite3 theoradec vorbis zlib)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET ${name})
endforeach()

# Debian's pocketsphinx.pc names an include folder that sphinxbase no longer installs.
get_target_property(dirs PkgConfig::pocketsphinx INTERFACE_INCLUDE_DIRECTORIES)
list(FILTER dirs EXCLUDE REGEX "^/usr/include/sphinxbase$")
set_target_properties(PkgConfig::pocketsphinx PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dirs}")

# libchm has no pkg-config file.
find_library(CHM_LIBRARY chm REQUIRED)
add_library(chm::chm UNKNOWN IMPORTED)
set_target_properties(chm::chm PROPERTIES IMPORTED_LOCATION "${CHM_LIBRARY}")
