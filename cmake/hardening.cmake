# The hardening Debian builds its packages with (dpkg-buildflags): stack
# protection, checked string and memory calls, format checks, read-only
# relocations bound at start, position-independent programs. Left out of the
# sanitizer and fuzzer builds, which instrument the same places themselves,
# and of Windows, whose linker knows none of it.
if(UNIX AND NOT APPLE AND NOT ORVANELLE_SANITIZE AND NOT ORVANELLE_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fcf-protection)
  endif()
  # The checked calls need the optimiser; a Debug build goes without them.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()
