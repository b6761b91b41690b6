# The sound libraries as targets: orvanelle::mpg123, orvanelle::sndfile,
# orvanelle::vorbisfile and,
# where it is there, orvanelle::portaudio. On Linux they are Debian's
# packages, found by pkg-config; for Windows they are the ones
# scripts/audio-for-windows.sh builds, in ORVANELLE_AUDIO_PREFIX, which a
# cross-build's own search (only under the MinGW root) would not look in.
if(WIN32)
  set(ORVANELLE_AUDIO_PREFIX "" CACHE PATH "The sound libraries built for Windows (scripts/audio-for-windows.sh)")
  if(NOT IS_DIRECTORY "${ORVANELLE_AUDIO_PREFIX}/include")
    message(FATAL_ERROR "ORVANELLE_AUDIO_PREFIX names no sound libraries for Windows; scripts/windows.sh builds them")
  endif()
  function(orvanelle_audio_library name header)
    # Looked up afresh each time: a rebuilt cache has another prefix.
    unset(${name}_include_dir CACHE)
    unset(${name}_import_library CACHE)
    find_path(${name}_include_dir ${header} PATHS ${ORVANELLE_AUDIO_PREFIX}/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    find_library(${name}_import_library NAMES ${ARGN} PATHS ${ORVANELLE_AUDIO_PREFIX}/lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${name}_include_dir OR NOT ${name}_import_library)
      message(FATAL_ERROR "${ORVANELLE_AUDIO_PREFIX} lacks ${name}; delete it and run scripts/windows.sh again")
    endif()
    add_library(orvanelle::${name} UNKNOWN IMPORTED GLOBAL)
    set_target_properties(orvanelle::${name} PROPERTIES IMPORTED_LOCATION "${${name}_import_library}"
                          INTERFACE_INCLUDE_DIRECTORIES "${${name}_include_dir}")
  endfunction()
  orvanelle_audio_library(mpg123 mpg123.h mpg123)
  orvanelle_audio_library(sndfile sndfile.h sndfile)
  orvanelle_audio_library(vorbisfile vorbis/vorbisfile.h vorbisfile)
  orvanelle_audio_library(portaudio portaudio.h portaudio)
  # The editor's: KissFFT (its headers in a folder of their own, its scalar
  # named as it was built) and SoundTouch.
  find_path(kissfft_include_dir kiss_fftr.h PATHS ${ORVANELLE_AUDIO_PREFIX}/include/kissfft
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(kissfft_import_library NAMES kissfft-float PATHS ${ORVANELLE_AUDIO_PREFIX}/lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_path(soundtouch_include_dir SoundTouch.h PATHS ${ORVANELLE_AUDIO_PREFIX}/include/soundtouch
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(soundtouch_import_library NAMES SoundTouch PATHS ${ORVANELLE_AUDIO_PREFIX}/lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT kissfft_include_dir OR NOT kissfft_import_library OR NOT soundtouch_include_dir OR NOT soundtouch_import_library)
    message(FATAL_ERROR "${ORVANELLE_AUDIO_PREFIX} lacks KissFFT or SoundTouch; delete it and run scripts/windows.sh again")
  endif()
  add_library(orvanelle::kissfft UNKNOWN IMPORTED GLOBAL)
  set_target_properties(orvanelle::kissfft PROPERTIES IMPORTED_LOCATION "${kissfft_import_library}"
                        INTERFACE_INCLUDE_DIRECTORIES "${kissfft_include_dir}"
                        INTERFACE_COMPILE_DEFINITIONS "kiss_fft_scalar=float;KISS_FFT_SHARED")
  add_library(orvanelle::soundtouch UNKNOWN IMPORTED GLOBAL)
  set_target_properties(orvanelle::soundtouch PROPERTIES IMPORTED_LOCATION "${soundtouch_import_library}"
                        INTERFACE_INCLUDE_DIRECTORIES "${soundtouch_include_dir}")
  # What the Windows folder carries and the tests under Wine load.
  file(GLOB ORVANELLE_AUDIO_DLLS ${ORVANELLE_AUDIO_PREFIX}/bin/*.dll)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET GLOBAL libmpg123)
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET GLOBAL sndfile)
  add_library(orvanelle::mpg123 ALIAS PkgConfig::MPG123)
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET GLOBAL vorbisfile)
  add_library(orvanelle::sndfile ALIAS PkgConfig::SNDFILE)
  add_library(orvanelle::vorbisfile ALIAS PkgConfig::VORBISFILE)
  # The editor's: KissFFT for the onsets, SoundTouch for playing slower at the same pitch.
  pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET GLOBAL kissfft-float)
  add_library(orvanelle::kissfft ALIAS PkgConfig::KISSFFT)
  pkg_check_modules(SOUNDTOUCH REQUIRED IMPORTED_TARGET GLOBAL soundtouch)
  add_library(orvanelle::soundtouch ALIAS PkgConfig::SOUNDTOUCH)
  pkg_check_modules(PORTAUDIO QUIET IMPORTED_TARGET GLOBAL portaudio-2.0)
  if(PORTAUDIO_FOUND)
    add_library(orvanelle::portaudio ALIAS PkgConfig::PORTAUDIO)
  endif()
endif()
