# What the Windows folder carries beside the programs, so that it runs on a
# machine with nothing installed: Qt's libraries and the plugins it loads
# (the window system and the native style), the sound libraries, the compiler's runtime, the
# examples, a README and the licences. The offscreen platform the tests run
# the programs on stays out: the tests take it from Qt itself.
set(qt_libraries Qt6::Core Qt6::Gui Qt6::Widgets Qt6::SerialPort)
foreach(library ${qt_libraries})
  install(FILES $<TARGET_FILE:${library}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
# The sound libraries (cmake/audio-libraries.cmake) and the codecs they load.
install(FILES ${ORVANELLE_AUDIO_DLLS} DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${runtime_path}")
    # The compiler names only its own libraries; the threads library is the system's.
    find_file(runtime_path ${runtime} PATHS /usr/${mingw}/lib /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH NO_CACHE)
  endif()
  if(NOT EXISTS "${runtime_path}")
    message(FATAL_ERROR "cannot find ${runtime} to ship beside the programs")
  endif()
  install(FILES ${runtime_path} DESTINATION .)
  unset(runtime_path)
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples FILES_MATCHING PATTERN "*.seq")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
        ${PROJECT_SOURCE_DIR}/desktop/icons/orvanelle.ico DESTINATION .)
# The licence texts of Qt, the sound libraries and the compiler's runtime, gathered by scripts/windows.sh.
set(ORVANELLE_THIRD_PARTY_LICENSES "" CACHE PATH "Folder of the licence texts of what the Windows folder carries")
if(ORVANELLE_THIRD_PARTY_LICENSES)
  install(DIRECTORY ${ORVANELLE_THIRD_PARTY_LICENSES}/ DESTINATION licenses)
endif()

# cmake --install --strip strips the programs; the libraries copied beside
# them (Qt's, the compiler's runtime) carry their debugging sections until
# they are stripped here too.
install(CODE "set(orvanelle_strip \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE libraries "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
    foreach(library ${libraries})
      execute_process(COMMAND "${orvanelle_strip}" --strip-unneeded "${library}" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "cannot strip ${library}")
      endif()
    endforeach()
  endif()
]])
