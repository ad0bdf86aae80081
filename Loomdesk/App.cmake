# The application: its sources as a library (for the tests) and the program.
set(app_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/AboutDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AccountSecret.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AppHelpers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AppPageHost.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ConfigInfo.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DlgLockScr.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DlgLoginNewVer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/FocusHandlers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/LoginComboBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Heartbeat.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/LoomdeskApp.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/LoomdeskDocTemplate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MainFrm.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MainFrmCommands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AppUpdater.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DlgCustomerService.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DlgNotify.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DlgWelcome.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SerialPort.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ShippedFiles.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SwitchAppInfo.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SysSetData.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TextHelpers.cpp
  # The field display settings.
  ${CMAKE_CURRENT_SOURCE_DIR}/tablesettings/DlgFieldSet.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablesettings/DlgFieldTypeSet.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablesettings/DlgPopValueWithTipStaitc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablesettings/TableIndexFields.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablesettings/FieldSetFile.cpp
  # The table-style editor.
  ${CMAKE_CURRENT_SOURCE_DIR}/tablesettings/TableStyleRows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tablesettings/DlgGridCtrlTableStyle.cpp
  # The grid panels' services of the application.
  ${CMAKE_CURRENT_SOURCE_DIR}/GridPanelHooks.cpp
  # The tool windows of the application.
  ${CMAKE_CURRENT_SOURCE_DIR}/AppToolWindows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ToolWindowOwner.cpp
  # The input grids' services of the application.
  ${CMAKE_CURRENT_SOURCE_DIR}/InputGridHooks.cpp
  # The login password's check and the lock screen's settings.
  ${CMAKE_CURRENT_SOURCE_DIR}/LoginPasswordCheck.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DlgLockScreenSettings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/FrameDialogs.cpp
)
loom_library(loom_app SOURCES ${app_sources}
  PUBLIC_LIBS loom_nav loom_resources loom_controls loom_classdb loom_https loom_common_ui loom_ui loom_common loom_win loom_afx loom_speech
  PRIVATE_LIBS loom_marvobcg loom_pickers loom_bcg loom_classdata loom_print loom_filestore OpenSSL::Crypto PkgConfig::RAPIDJSON PkgConfig::TINYXML glog::glog)
# The help-tips library is bound at load time, as the program imports it.
target_link_libraries(loom_app PRIVATE Tipora_u)
# The transfer library too: the application runs its global set-up and clean-up.
target_link_libraries(loom_app PRIVATE Ferrilink_u)
target_include_directories(loom_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tablesettings)
# The desktop's secret store keeps the saved accounts' key where it runs. Its package is seen from
# the whole tree, where the precompiled headers are chosen by what a target's links bring.
pkg_check_modules(LIBSECRET QUIET IMPORTED_TARGET GLOBAL libsecret-1)
if(LIBSECRET_FOUND)
  target_link_libraries(loom_app PRIVATE PkgConfig::LIBSECRET)
  target_compile_definitions(loom_app PRIVATE LOOMDESK_HAVE_LIBSECRET=1)
endif()
target_compile_definitions(loom_app PRIVATE LOOMDESK_BUILD_VERSION="${PROJECT_VERSION}.0"
  LOOMDESK_DEFAULT_DATA_ROOT="${CMAKE_BINARY_DIR}/data")

add_executable(Loomdesk ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
# The pages link into the program only, so the tests of the application do not carry them.
target_link_libraries(Loomdesk PRIVATE loom_app loom_pages)
loom_target_defaults(Loomdesk)

# The dialogs' focus order ships beside the program.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/TabStop.xml ${CMAKE_CURRENT_BINARY_DIR}/TabStop.xml COPYONLY)

# A build runs against the local service.
if(NOT EXISTS ${CMAKE_CURRENT_BINARY_DIR}/ConfigSvr.ini)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/ConfigSvr.ini "[Setting]\nMode=LOCAL\n")
endif()

# The document and tab view, the page factory and the navigation drawer.
loom_library(loom_nav SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/DrawerListCtrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/FunctionPageCache.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/LoomdeskDoc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/LoomdeskView.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/NavigationEntry.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PageHost.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/WizardsDlg.cpp
  PUBLIC_LIBS loom_controls loom_classdb loom_ui loom_afx
  PRIVATE_LIBS glog::glog)
