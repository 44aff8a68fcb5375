# The Windows installer's file name, for the Windows build that makes it and the tests that
# run it.
set(PELLORIN_INSTALLER_NAME "Pellorin-${PROJECT_VERSION}-win64")
