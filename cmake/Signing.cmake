# Authenticode signatures for the Windows module and its installer, where a certificate is
# given: a PKCS#12 file, whose password the build reads from PELLORIN_SIGN_PASSWORD in its
# environment. The module is signed as it is linked, before the installer takes it; the
# installer once CPack has made it. Without a certificate nothing is signed.
set(PELLORIN_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file with the certificate and key that sign the Windows files")
set(PELLORIN_SIGN_TIMESTAMP "" CACHE STRING "URL of the time stamp server that countersigns the signatures (optional)")
if(PELLORIN_SIGN_PKCS12)
    find_program(PELLORIN_OSSLSIGNCODE osslsigncode REQUIRED)
    set(PELLORIN_SIGN ${CMAKE_CURRENT_LIST_DIR}/sign.sh)
    add_custom_command(TARGET Pellorin POST_BUILD
        COMMAND ${PELLORIN_SIGN} ${PELLORIN_SIGN_PKCS12} $<TARGET_FILE:Pellorin> "${PELLORIN_SIGN_TIMESTAMP}"
        VERBATIM)
    set(CPACK_PELLORIN_SIGN ${PELLORIN_SIGN})
    set(CPACK_PELLORIN_SIGN_PKCS12 ${PELLORIN_SIGN_PKCS12})
    set(CPACK_PELLORIN_SIGN_TIMESTAMP "${PELLORIN_SIGN_TIMESTAMP}")
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/SignPackages.cmake)
endif()
