# Cross build for 64-bit Windows with Debian's MinGW-w64 (the -posix compilers: std::thread).
# ORV_MINGW_PREFIX (a cache variable or the environment) lists the folders holding the Windows
# builds of Qt, zlib, libpng and GoogleTest, so that find_package finds those and not the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORV_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ORV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORV_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ORV_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORV_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT ORV_MINGW_PREFIX AND DEFINED ENV{ORV_MINGW_PREFIX})
  set(ORV_MINGW_PREFIX "$ENV{ORV_MINGW_PREFIX}")
endif()
# try_compile projects read this file again: they need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORV_MINGW_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${ORV_MINGW_TRIPLE} ${ORV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

