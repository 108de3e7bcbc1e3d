# The window application korvel-vpn-medic: the web document built from ui/
# and embedded in the program, and the shell of the platform (GTK +
# WebKitGTK on Linux; AppKit + WKWebView and the application bundle on macOS).

set(MEDIC_UI_DIR ${CMAKE_SOURCE_DIR}/ui)
set(MEDIC_UI_INDEX ${MEDIC_UI_DIR}/dist/index.html)
find_program(NPM npm REQUIRED)
if(NOT EXISTS ${MEDIC_UI_DIR}/node_modules)
  message(WARNING "ui/node_modules is missing: run scripts/setup (npm ci in ui/) before building")
endif()
file(GLOB_RECURSE MEDIC_UI_SOURCES CONFIGURE_DEPENDS ${MEDIC_UI_DIR}/src/*)
add_custom_command(
  OUTPUT ${MEDIC_UI_INDEX}
  COMMAND ${CMAKE_COMMAND} -E env VITE_SITE_BASE_URL=${MEDIC_SITE_BASE_URL}
    ${NPM} run --silent build -- --logLevel warn
  WORKING_DIRECTORY ${MEDIC_UI_DIR}
  DEPENDS ${MEDIC_UI_SOURCES}
    ${MEDIC_UI_DIR}/index.html ${MEDIC_UI_DIR}/package.json ${MEDIC_UI_DIR}/package-lock.json
    ${MEDIC_UI_DIR}/vite.config.ts ${MEDIC_UI_DIR}/tsconfig.json
  COMMENT "Building the web document (ui/)"
  VERBATIM)

set(MEDIC_ASSETS_CPP ${CMAKE_BINARY_DIR}/gen/assets.cpp)
add_custom_command(
  OUTPUT ${MEDIC_ASSETS_CPP}
  COMMAND ${CMAKE_COMMAND} -DDIST=${MEDIC_UI_DIR}/dist
    -DBRIDGE=${CMAKE_CURRENT_LIST_DIR}/bridge.js -DOUT=${MEDIC_ASSETS_CPP}
    -P ${CMAKE_CURRENT_LIST_DIR}/embed-assets.cmake
  DEPENDS ${MEDIC_UI_INDEX} ${CMAKE_CURRENT_LIST_DIR}/bridge.js
    ${CMAKE_CURRENT_LIST_DIR}/embed-assets.cmake
  COMMENT "Embedding the web document"
  VERBATIM)

add_executable(korvel-vpn-medic src/main.cpp ${MEDIC_ASSETS_CPP})
target_link_libraries(korvel-vpn-medic PRIVATE medic_shell_common)
target_compile_definitions(korvel-vpn-medic PRIVATE $<$<CONFIG:Debug>:MEDIC_DEVELOPER_TOOLS>)
if(MEDIC_DEV_SERVER AND NOT MEDIC_DISTRIBUTION)
  target_compile_definitions(korvel-vpn-medic PRIVATE MEDIC_DEV_SERVER)
endif()

if(APPLE)
  enable_language(OBJCXX)
  set(MEDIC_MACOS_DIR ${CMAKE_CURRENT_LIST_DIR}/macos)
  set(MEDIC_ICNS ${CMAKE_SOURCE_DIR}/icons/icon.icns)
  target_sources(korvel-vpn-medic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cocoa_shell.mm ${MEDIC_ICNS})
  set_source_files_properties(${MEDIC_ICNS} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
  # The permission prompt's text in each language of the interface, and the
  # languages AppKit's own strings may follow.
  foreach(language en ru uk zh-Hans)
    set(strings ${MEDIC_MACOS_DIR}/${language}.lproj/InfoPlist.strings)
    target_sources(korvel-vpn-medic PRIVATE ${strings})
    set_source_files_properties(${strings} PROPERTIES MACOSX_PACKAGE_LOCATION Resources/${language}.lproj)
  endforeach()
  # A build with the development server on may load the document from Vite's
  # server on this Mac (KORVEL_MEDIC_DEV_SERVER); only it may load plain http.
  if(MEDIC_DISTRIBUTION OR NOT MEDIC_DEV_SERVER)
    set(MEDIC_PLIST_DEVELOPMENT "")
  else()
    set(MEDIC_PLIST_DEVELOPMENT "
  <key>NSAppTransportSecurity</key>
  <dict>
    <key>NSAllowsLocalNetworking</key>
    <true/>
  </dict>")
  endif()
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/cocoa_shell.mm
    PROPERTIES COMPILE_OPTIONS "-fobjc-arc")
  target_link_libraries(korvel-vpn-medic PRIVATE "-framework Cocoa" "-framework WebKit")
  set_target_properties(korvel-vpn-medic PROPERTIES
    OUTPUT_NAME "Korvel VPN Medic"
    MACOSX_BUNDLE TRUE
    MACOSX_BUNDLE_INFO_PLIST ${MEDIC_MACOS_DIR}/Info.plist.in
    MACOSX_BUNDLE_GUI_IDENTIFIER com.korvelvpn.medic
    MACOSX_BUNDLE_BUNDLE_NAME "Korvel VPN Medic"
    MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
    MACOSX_BUNDLE_ICON_FILE icon.icns
    MACOSX_BUNDLE_COPYRIGHT "KorvelVPN")
  # Hardened runtime, outgoing network and Apple Events, no sandbox. "-"
  # signs ad hoc; give a Developer ID identity for a release, which gets the
  # secure timestamp notarisation needs.
  set(MEDIC_CODESIGN_IDENTITY "-" CACHE STRING "codesign identity for the bundle")
  if(MEDIC_CODESIGN_IDENTITY STREQUAL "-")
    set(MEDIC_CODESIGN_TIMESTAMP --timestamp=none)
  else()
    set(MEDIC_CODESIGN_TIMESTAMP --timestamp)
  endif()
  add_custom_command(TARGET korvel-vpn-medic POST_BUILD
    COMMAND codesign --force --options runtime ${MEDIC_CODESIGN_TIMESTAMP}
      --entitlements ${MEDIC_MACOS_DIR}/korvel-vpn-medic.entitlements
      --sign ${MEDIC_CODESIGN_IDENTITY} $<TARGET_BUNDLE_DIR:korvel-vpn-medic>
    VERBATIM)
else()
  pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)
  target_sources(korvel-vpn-medic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gtk_shell.cpp)
  target_link_libraries(korvel-vpn-medic PRIVATE PkgConfig::WEBKIT)
  # The one window test of the development server gets a window of its own
  # with the option on; the program users and the other tests run has it off.
  if(MEDIC_TEST_HOOKS AND NOT MEDIC_DISTRIBUTION)
    add_executable(korvel-vpn-medic-dev-server src/main.cpp ${MEDIC_ASSETS_CPP}
      ${CMAKE_CURRENT_LIST_DIR}/gtk_shell.cpp)
    target_link_libraries(korvel-vpn-medic-dev-server PRIVATE medic_shell_common PkgConfig::WEBKIT)
    target_compile_definitions(korvel-vpn-medic-dev-server PRIVATE MEDIC_DEV_SERVER)
  endif()
endif()
