# The hardening a distribution builds its packages with (Debian's hardening=+all), for builds
# that its own tools do not make: fortified libc calls, a stack protector, a GOT that is read-only
# and resolved at start (RELRO, bind now), and position-independent programs.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

# Fortify needs the optimiser (a Debug build would only warn), and flags given by a packager win.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
endif()
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "ORV_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endforeach()
if(NOT APPLE AND NOT WIN32)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
