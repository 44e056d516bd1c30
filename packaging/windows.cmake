# The Windows bundle: the programs beside the Qt and mingw-w64 runtime DLLs they
# load (print support included, which prints through Windows' own spooler and
# needs no plugin), Qt's Windows platform plugin and Qt's Traditional Chinese translations.
# CPack packs the folder as a zip, and as an NSIS installer where makensis is found.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              $<TARGET_FILE:Qt6::PrintSupport> DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)

foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
  endif()
  file(REAL_PATH "${path}" path)
  install(FILES "${path}" DESTINATION .)
endforeach()

# Qt's own dialogs and buttons in Traditional Chinese. The translations are the
# same for every platform, so the host's Debian package provides them.
find_file(QELVORA_QTBASE_ZH_TW qtbase_zh_TW.qm PATHS /usr/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES "${QELVORA_QTBASE_ZH_TW}" DESTINATION translations)
# qt.conf makes the program's folder Qt's prefix, where Qt looks for translations/.
install(FILES qt.conf DESTINATION .)

set(CPACK_PACKAGE_NAME qelvora)
set(CPACK_PACKAGE_VENDOR "Qelvora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME qelvora-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Qelvora)
set(CPACK_PACKAGE_EXECUTABLES qelvora Qelvora)
set(CPACK_GENERATOR ZIP)
find_program(QELVORA_MAKENSIS makensis)
if(QELVORA_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_EXECUTABLE "${QELVORA_MAKENSIS}")
  # A 64-bit installer for the 64-bit programs; NSIS's default 32-bit one would
  # need the 32-bit half of Windows (and of Wine) only to unpack them.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_DISPLAY_NAME Qelvora)
  set(CPACK_NSIS_PACKAGE_NAME Qelvora)
  set(CPACK_NSIS_INSTALLED_ICON_NAME qelvora.exe)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN qelvora.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
endif()
include(CPack)
