# The Linux program as XScreenSaver's hack and as desktops expect a program, and the Debian
# package of it: the program where XScreenSaver looks for hacks and under its name on the
# PATH, its description for xscreensaver-settings, its manual page, its desktop entry (the
# settings dialog), icon and AppStream metainfo, an autostart entry for the idle mode, and the copyright and changelog that Debian's
# policy asks for, compressed as the policy says (gzip -9n). The program itself stays beside
# the settings file an administrator may have put there for every user.
set(PELLORIN_HACK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(PROGRAMS $<TARGET_FILE:Pellorin> DESTINATION ${PELLORIN_HACK_DIR} RENAME pellorin)
# install(PROGRAMS) is not stripped with the package's files as install(TARGETS) would be.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PELLORIN_HACK_DIR}/pellorin\")
endif()")
file(RELATIVE_PATH pellorin_from_bin /${CMAKE_INSTALL_BINDIR} /${PELLORIN_HACK_DIR}/pellorin)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
file(CREATE_LINK ${pellorin_from_bin} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pellorin\" SYMBOLIC)")
install(FILES app/pellorin.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES app/${PELLORIN_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# pellorin -idle at login, for a user to turn on by a copy in ~/.config/autostart: installed
# where every session would start it, it would be the screen saver of every user.
install(FILES app/${PELLORIN_ID}.Idle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/pellorin/autostart)
configure_file(app/${PELLORIN_ID}.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${PELLORIN_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${PELLORIN_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon of the Windows module, drawn by the same script at the icon theme's sizes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(pellorin_icons)
foreach(size 16 32 48 64 128 256)
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${PELLORIN_ID}.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
        COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/app/makeicon.py ${icon} ${size}
        DEPENDS app/makeicon.py
        VERBATIM)
    list(APPEND pellorin_icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(pellorin_icons ALL DEPENDS ${pellorin_icons})

configure_file(app/pellorin.6.in ${CMAKE_CURRENT_BINARY_DIR}/pellorin.6 @ONLY)
configure_file(cmake/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(pellorin_compressed)
foreach(file pellorin.6 changelog)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz
        COMMAND gzip -9nkf ${file}
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${file}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        VERBATIM)
    list(APPEND pellorin_compressed ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
endforeach()
add_custom_target(pellorin_documents ALL DEPENDS ${pellorin_compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pellorin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES cmake/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellorin)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE PELLORIN_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_NAME pellorin)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PELLORIN_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME pellorin_${PROJECT_VERSION}_${PELLORIN_DEB_ARCHITECTURE}.deb)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its Wayland plugin, and the layer shell's for Qt 5, at run time: no library that
# the program links names them. Qt's own texts in the user's language come from its
# translations, without which its buttons stay English.
if(PELLORIN_QT_VERSION STREQUAL "6")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-wayland)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver, qt6-translations-l10n")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qtwayland5, layer-shell-qt")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver, qttranslations5-l10n")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/RepackDebian.cmake)
set(CPACK_PACKAGE_DESCRIPTION "On a black background, sticks (short lines, black at both ends and coloured
at the centre) glide between random points of the screen while they spin.
.
Pellorin is a hack for XScreenSaver, listed in xscreensaver-settings, with
a settings dialog of its own in which the number of sticks and their colour
are chosen while a live scene shows them. In Wayland sessions it covers
every output, also as a layer surface that an idle daemon such as swayidle
starts, or behind a locker's prompt. It draws with OpenGL where a
graphics processor does the work, and with Qt's raster painter on virtual
machines, remote desktops and other computers without one.")
