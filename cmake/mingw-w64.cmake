# Cross-compiles the Windows module with mingw-w64 against the static Qt for Windows that
# lies beside this repository (../shared/qt5-mingw64), or the one named by PELLORIN_QT_WINDOWS.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Qt's headers need C++ threads, which only the posix-thread variant of the compilers has.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

get_filename_component(_pellorin_default_qt "${CMAKE_CURRENT_LIST_DIR}/../../shared/qt5-mingw64" ABSOLUTE)
set(PELLORIN_QT_WINDOWS "${_pellorin_default_qt}" CACHE PATH "Static Qt 5 built for x86_64-w64-mingw32")

set(CMAKE_FIND_ROOT_PATH "${PELLORIN_QT_WINDOWS}" /usr/x86_64-w64-mingw32)
set(CMAKE_PREFIX_PATH "${PELLORIN_QT_WINDOWS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
