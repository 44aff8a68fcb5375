# The Windows installer: a 64-bit NSIS program (made by Debian's makensis) from our own
# script, cmake/installer/NSIS.template.in, which CPack fills in with these settings.
set(CPACK_GENERATOR NSIS)
include(${CMAKE_CURRENT_LIST_DIR}/InstallerName.cmake)
set(CPACK_PACKAGE_FILE_NAME ${PELLORIN_INSTALLER_NAME})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pellorin)
set(CPACK_NSIS_DISPLAY_NAME Pellorin)
set(CPACK_PELLORIN_ICON "${CMAKE_CURRENT_BINARY_DIR}/Pellorin.ico")
set(CPACK_PELLORIN_BINDIR ${CMAKE_INSTALL_BINDIR})
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/installer")
