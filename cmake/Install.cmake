# What `cmake --install` puts into a prefix. The programs find their demo as
# ../share/tiravo-orv/demo from their own folder, so these folders are fixed, not GNUInstallDirs'.
set(ORV_INSTALL_BIN bin)
set(ORV_INSTALL_SHARE share)
set(ORV_INSTALL_DOC ${ORV_INSTALL_SHARE}/doc/tiravo-orv)

install(TARGETS orv RUNTIME DESTINATION ${ORV_INSTALL_BIN})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/demo/" DESTINATION ${ORV_INSTALL_SHARE}/tiravo-orv/demo)

set(ORV_GENERATED "${CMAKE_BINARY_DIR}/generated")

# Man pages and the changelog go compressed where gzip is, as distributions ship them; -n keeps
# the name and time out of the header, so that two builds of one tree give the same bytes.
find_program(ORV_GZIP gzip)
function(orv_generate template output)
  configure_file("${template}" "${ORV_GENERATED}/${output}" @ONLY)
  if(ORV_GZIP)
    execute_process(COMMAND "${ORV_GZIP}" -9nkf "${ORV_GENERATED}/${output}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endfunction()
function(orv_install_generated output destination)
  if(ORV_GZIP)
    install(FILES "${ORV_GENERATED}/${output}.gz" DESTINATION ${destination})
  else()
    install(FILES "${ORV_GENERATED}/${output}" DESTINATION ${destination})
  endif()
endfunction()

orv_generate("${CMAKE_SOURCE_DIR}/resources/man/orv.1.in" man/orv.1)
orv_generate("${CMAKE_SOURCE_DIR}/resources/man/tiravo-orv.1.in" man/tiravo-orv.1)
orv_install_generated(man/orv.1 ${ORV_INSTALL_SHARE}/man/man1)

if(UNIX AND NOT APPLE)
  # The machine-readable copyright file and the changelog, where a Debian package keeps them.
  configure_file("${CMAKE_SOURCE_DIR}/resources/package/copyright.in"
                 "${ORV_GENERATED}/doc/copyright" @ONLY)
  install(FILES "${ORV_GENERATED}/doc/copyright" DESTINATION ${ORV_INSTALL_DOC})
  orv_generate("${CMAKE_SOURCE_DIR}/resources/package/changelog.in" doc/changelog)
  orv_install_generated(doc/changelog ${ORV_INSTALL_DOC})

  install(FILES "${CMAKE_SOURCE_DIR}/resources/completion/orv.bash"
          DESTINATION ${ORV_INSTALL_SHARE}/bash-completion/completions RENAME orv)
  # zsh searches site-functions of its own prefix and of /usr/local; Debian's zsh searches
  # vendor-completions for what packages bring into /usr.
  install(CODE "set(ORV_ZSH_COMPLETION \"${CMAKE_SOURCE_DIR}/resources/completion/_orv\")")
  install(CODE [[
    set(folder "${CMAKE_INSTALL_PREFIX}/share/zsh/site-functions")
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND EXISTS "/etc/debian_version")
      set(folder "${CMAKE_INSTALL_PREFIX}/share/zsh/vendor-completions")
    endif()
    file(INSTALL DESTINATION "${folder}" TYPE FILE FILES "${ORV_ZSH_COMPLETION}")
  ]])
else()
  install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION ${ORV_INSTALL_DOC})
endif()

if(ORV_BUILD_UI)
  install(TARGETS tiravo-orv RUNTIME DESTINATION ${ORV_INSTALL_BIN})
  orv_install_generated(man/tiravo-orv.1 ${ORV_INSTALL_SHARE}/man/man1)

  # The icons are drawn by the program's own icon code at build time, so the drawing program
  # runs on the build machine: a cross build makes it with the host's compiler and Qt.
  if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    set(ORV_HOST_CXX_COMPILER c++ CACHE STRING "The build machine's C++ compiler")
    set(ORV_HOST_TOOLS "${CMAKE_BINARY_DIR}/host-tools")
    ExternalProject_Add(orv_host_tools
      SOURCE_DIR "${CMAKE_SOURCE_DIR}/tools" BINARY_DIR "${ORV_HOST_TOOLS}"
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=
                 -DCMAKE_CXX_COMPILER=${ORV_HOST_CXX_COMPILER}
      INSTALL_COMMAND "" BUILD_ALWAYS ON
      BUILD_BYPRODUCTS "${ORV_HOST_TOOLS}/orv_make_icons")
    set(ORV_MAKE_ICONS "${ORV_HOST_TOOLS}/orv_make_icons")
    set(ORV_MAKE_ICONS_DEPENDS orv_host_tools)
  else()
    add_executable(orv_make_icons "${CMAKE_SOURCE_DIR}/tools/make_icons.cpp"
                                  "${CMAKE_SOURCE_DIR}/src/ui/AppIcon.cpp")
    target_include_directories(orv_make_icons PRIVATE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(orv_make_icons PRIVATE Qt6::Gui)
    set(ORV_MAKE_ICONS orv_make_icons)
    set(ORV_MAKE_ICONS_DEPENDS orv_make_icons)
  endif()
  set(ORV_ICON_STAMP "${ORV_GENERATED}/icons/hicolor/scalable/apps/tiravo-orv.svg")
  set(ORV_ICON_ICO "${ORV_GENERATED}/icons/tiravo-orv.ico")
  add_custom_command(OUTPUT "${ORV_ICON_STAMP}" "${ORV_ICON_ICO}"
                     COMMAND ${ORV_MAKE_ICONS} "${ORV_GENERATED}/icons" tiravo-orv
                     DEPENDS ${ORV_MAKE_ICONS_DEPENDS} COMMENT "Drawing the program's icons")
  add_custom_target(orv_icons ALL DEPENDS "${ORV_ICON_STAMP}" "${ORV_ICON_ICO}")

  if(WIN32)
    # Explorer, the taskbar and shortcuts show the icon a program carries in its resources.
    set(ORV_APP_RC "${ORV_GENERATED}/tiravo-orv.rc")
    file(WRITE "${ORV_APP_RC}" "1 ICON \"${ORV_ICON_ICO}\"\n")
    target_sources(tiravo-orv PRIVATE "${ORV_APP_RC}")
    set_source_files_properties("${ORV_APP_RC}" TARGET_DIRECTORY tiravo-orv
                                PROPERTIES OBJECT_DEPENDS "${ORV_ICON_ICO}")
    add_dependencies(tiravo-orv orv_icons)
  endif()

  if(UNIX AND NOT APPLE)
    install(DIRECTORY "${ORV_GENERATED}/icons/hicolor" DESTINATION ${ORV_INSTALL_SHARE}/icons)
    install(FILES "${CMAKE_SOURCE_DIR}/resources/desktop/org.tiravo.orv.desktop"
            DESTINATION ${ORV_INSTALL_SHARE}/applications)
    install(FILES "${CMAKE_SOURCE_DIR}/resources/desktop/org.tiravo.orv.xml"
            DESTINATION ${ORV_INSTALL_SHARE}/mime/packages)
    configure_file("${CMAKE_SOURCE_DIR}/resources/desktop/org.tiravo.orv.metainfo.xml.in"
                   "${ORV_GENERATED}/org.tiravo.orv.metainfo.xml" @ONLY)
    install(FILES "${ORV_GENERATED}/org.tiravo.orv.metainfo.xml"
            DESTINATION ${ORV_INSTALL_SHARE}/metainfo)

    # Installed into a prefix of its own (~/.local, /usr/local, /opt/...), the map type and the
    # desktop entry are known only once that prefix's caches are rebuilt; in /usr, and into a
    # package's staging folder (DESTDIR), the package manager's triggers do that.
    install(CODE [[
      if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        find_program(update_mime update-mime-database)
        if(update_mime)
          message(STATUS "Registering the map type: ${CMAKE_INSTALL_PREFIX}/share/mime")
          execute_process(COMMAND "${update_mime}" "${CMAKE_INSTALL_PREFIX}/share/mime")
        endif()
        find_program(update_desktop update-desktop-database)
        if(update_desktop)
          message(STATUS "Registering the desktop entry: ${CMAKE_INSTALL_PREFIX}/share/applications")
          execute_process(COMMAND "${update_desktop}" "${CMAKE_INSTALL_PREFIX}/share/applications")
        endif()
      endif()
    ]])
  endif()
endif()
