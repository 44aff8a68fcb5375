# Run by CPack once it has made the installer, before it copies it out: signs it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${CPACK_PELLORIN_SIGN} ${CPACK_PELLORIN_SIGN_PKCS12} ${package} "${CPACK_PELLORIN_SIGN_TIMESTAMP}"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not sign ${package}")
    endif()
endforeach()
