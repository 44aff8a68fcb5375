# Run by CPack once it has made the Debian package, before it copies it out. CPack's own
# archives carry the time of the build in every file and member, and the modes that the
# builder's umask gave the files; dpkg-deb makes the same package again with every date no
# later than SOURCE_DATE_EPOCH (the build scripts set it to the commit's date), its files in a
# fixed order and with the modes Debian's policy asks for (folders and programs rwxr-xr-x,
# other files rw-r--r--), so one commit gives the same bytes, which every user can read.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} RESULT_VARIABLE failed)
    if(NOT failed)
        execute_process(COMMAND chmod -R u=rwX,go=rX ${tree} RESULT_VARIABLE failed)
    endif()
    if(NOT failed)
        execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z9 --build ${tree} ${package}
            OUTPUT_QUIET RESULT_VARIABLE failed)
    endif()
    file(REMOVE_RECURSE ${tree})
    if(failed)
        message(FATAL_ERROR "could not make ${package} again with dpkg-deb")
    endif()
endforeach()
