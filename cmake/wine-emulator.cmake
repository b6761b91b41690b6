# The Windows test programs run under Wine, through a small script that puts
# Qt's, the sound libraries' and the compiler's on Wine's path, so ctest in the build
# folder needs nothing set beforehand. The prefix is the build's own unless
# WINEPREFIX names another.
find_program(WINE_PROGRAM wine REQUIRED)
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_dll_dir "${qt_core_dll}" DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_dir "${runtime_dll}" DIRECTORY)

set(wine_runner ${CMAKE_BINARY_DIR}/run-under-wine.sh)
file(WRITE ${wine_runner} "#!/bin/sh
export WINEPATH='${qt_dll_dir};${ORVANELLE_AUDIO_PREFIX}/bin;${runtime_dir};${CMAKE_FIND_ROOT_PATH}/lib'
export WINEPREFIX=\"\${WINEPREFIX:-${CMAKE_BINARY_DIR}/wine-prefix}\"
export WINEDEBUG=\"\${WINEDEBUG:--all}\"
export WINEDLLOVERRIDES=\"\${WINEDLLOVERRIDES:-mscoree,mshtml=}\"
exec '${WINE_PROGRAM}' \"$@\"
")
file(CHMOD ${wine_runner} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_runner})
