# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, POSIX threads variant (the one
# Qt for Windows was built with: std::thread and std::mutex need it).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DRKX_QT_WINDOWS=<Qt for Windows folder>
#
# scripts/build_windows.sh does this and finds Qt for Windows itself. Programs of the build
# (the quick-start generator, the tests) run under Wine through scripts/wine_run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Passed on to try_compile projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RKX_QT_WINDOWS RKX_PSQL_WINDOWS)
if(NOT RKX_QT_WINDOWS AND DEFINED ENV{RKX_QT_WINDOWS})
  set(RKX_QT_WINDOWS "$ENV{RKX_QT_WINDOWS}")
endif()
if(NOT RKX_QT_WINDOWS OR NOT EXISTS "${RKX_QT_WINDOWS}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR
    "Qt for Windows not found (RKX_QT_WINDOWS='${RKX_QT_WINDOWS}'). Pass "
    "-DRKX_QT_WINDOWS=DIR, the folder holding lib/cmake/Qt6, or run "
    "scripts/build_windows.sh, which unpacks ../shared/windows/qt6.4.2-mingw-x86_64.tar.xz.")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${RKX_QT_WINDOWS}")
# The PostgreSQL client built for that Qt (scripts/build_windows_psql.sh: OpenSSL, libpq, the
# QPSQL driver): nothing here links it, as Qt SQL loads the driver, but its headers and
# libraries are found like Qt's; the packages take its DLLs from the folder recorded here.
set(RKX_PSQL_WINDOWS "${RKX_PSQL_WINDOWS}" CACHE PATH "PostgreSQL client for Windows")
if(RKX_PSQL_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${RKX_PSQL_WINDOWS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
list(APPEND CMAKE_PREFIX_PATH "${RKX_QT_WINDOWS}")
# Qt's cross-built package takes moc, rcc and uic from Debian's own Qt 6 of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt for moc, rcc and uic")

# The wrapper is told where Qt for Windows is: its DLLs and plugins go on the Wine path.
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run.sh;--qt;${RKX_QT_WINDOWS}")
