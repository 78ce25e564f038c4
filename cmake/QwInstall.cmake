# The program installed as a desktop application under CMAKE_INSTALL_PREFIX:
#   lib/quireworks/   the program with its libraries and plug-ins beside it,
#                     as they ship (found through the run path $ORIGIN)
#   bin/Quireworks    a link to the program
#   share/applications/<id>.desktop, share/metainfo/<id>.metainfo.xml,
#   share/icons/hicolor/{scalable,NxN}/apps/<id>.{svg,png}
# The id, names and version are the bundle's (app/Resources/Shell/Info.plist).

set(QW_APP_DIR "lib/quireworks")

function(qw_plist_value plist key out)
  file(READ "${plist}" text)
  if(NOT text MATCHES "<key>${key}</key>[ \t\r\n]*<string>([^<]*)</string>")
    message(FATAL_ERROR "${plist} has no ${key}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Shared libraries and plug-ins of the product: every one made below `dir`,
# apart from those of the tests and benchmarks.
function(qw_collect_libraries dir out)
  set(found)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    if(NOT sub MATCHES "/(tests|testsupport|bench)$")
      qw_collect_libraries("${sub}" more)
      list(APPEND found ${more})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(qw_install_desktop_application)
  set(plist "${CMAKE_SOURCE_DIR}/app/Resources/Shell/Info.plist")
  set(desktop "${CMAKE_SOURCE_DIR}/app/Resources/Desktop")
  qw_plist_value("${plist}" CFBundleIdentifier id)
  qw_plist_value("${plist}" CFBundleDisplayName name)
  qw_plist_value("${plist}" CFBundleExecutable binary)
  qw_plist_value("${plist}" CFBundleShortVersionString version)
  # The brand, as MVProduct::displayCompanyName answers for this build.
  if(QW_NORVALE)
    set(company "Norvale")
  else()
    set(company "Brightfold")
  endif()

  qw_collect_libraries("${CMAKE_SOURCE_DIR}" libraries)
  install(TARGETS ${binary} ${libraries}
          RUNTIME DESTINATION "${QW_APP_DIR}"
          LIBRARY DESTINATION "${QW_APP_DIR}")
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK \"../${QW_APP_DIR}/${binary}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${binary}\" SYMBOLIC)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${binary}\")")

  # The desktop entry names the installed program, wherever the prefix is.
  install(CODE "
    set(QW_ID \"${id}\")
    set(QW_NAME \"${name}\")
    set(QW_WMCLASS \"${binary}\")
    set(QW_EXEC \"\${CMAKE_INSTALL_PREFIX}/bin/${binary}\")
    set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${id}.desktop\")
    configure_file(\"${desktop}/desktop-entry.in\" \"\${entry}\" @ONLY)
    message(STATUS \"Installing: \${entry}\")")

  set(QW_ID "${id}")
  set(QW_NAME "${name}")
  set(QW_COMPANY "${company}")
  set(QW_BINARY "${binary}")
  set(QW_VERSION "${version}")
  configure_file("${desktop}/metainfo.xml.in" "${CMAKE_BINARY_DIR}/desktop/${id}.metainfo.xml" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/desktop/${id}.metainfo.xml" DESTINATION share/metainfo)

  install(FILES "${desktop}/app-icon.svg" DESTINATION share/icons/hicolor/scalable/apps RENAME "${id}.svg")
  set(sizes 16 22 24 32 48 64 128 256 512)
  set(pngs)
  foreach(s IN LISTS sizes)
    list(APPEND pngs "${CMAKE_BINARY_DIR}/desktop/icons/${s}.png")
  endforeach()
  add_executable(render_icon "${CMAKE_SOURCE_DIR}/cmake/tools/RenderIcon.cpp")
  target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)
  add_custom_command(OUTPUT ${pngs}
                     COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
                             $<TARGET_FILE:render_icon> "${desktop}/app-icon.svg" "${CMAKE_BINARY_DIR}/desktop/icons" ${sizes}
                     DEPENDS render_icon "${desktop}/app-icon.svg"
                     COMMENT "Drawing the application icon")
  add_custom_target(desktop_icons ALL DEPENDS ${pngs})
  foreach(s IN LISTS sizes)
    install(FILES "${CMAKE_BINARY_DIR}/desktop/icons/${s}.png" DESTINATION "share/icons/hicolor/${s}x${s}/apps"
            RENAME "${id}.png")
  endforeach()
endfunction()

# The install as a desktop would see it, checked from outside (a ctest entry).
function(qw_desktop_install_test)
  if(QW_BUILD_TESTS)
    add_test(NAME desktop_install
             COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/check-desktop-install.sh" "${CMAKE_BINARY_DIR}"
                     "${CMAKE_SOURCE_DIR}/app/Resources/License/EULA.pdf")
    set_tests_properties(desktop_install PROPERTIES TIMEOUT 120)
  endif()
endfunction()
