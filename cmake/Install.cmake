# What `cmake --install` puts into a prefix. The programs find their demo as
# ../share/tiravo-orv/demo from their own folder, so these folders are fixed, not GNUInstallDirs'.
set(ORV_INSTALL_BIN bin)
set(ORV_INSTALL_SHARE share)

install(TARGETS orv RUNTIME DESTINATION ${ORV_INSTALL_BIN})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/demo/" DESTINATION ${ORV_INSTALL_SHARE}/tiravo-orv/demo)

set(ORV_GENERATED "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/resources/man/orv.1.in" "${ORV_GENERATED}/man/orv.1" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/resources/man/tiravo-orv.1.in"
               "${ORV_GENERATED}/man/tiravo-orv.1" @ONLY)
install(FILES "${ORV_GENERATED}/man/orv.1" DESTINATION ${ORV_INSTALL_SHARE}/man/man1)

if(UNIX AND NOT APPLE)
  install(FILES "${CMAKE_SOURCE_DIR}/resources/completion/orv.bash"
          DESTINATION ${ORV_INSTALL_SHARE}/bash-completion/completions RENAME orv)
  install(FILES "${CMAKE_SOURCE_DIR}/resources/completion/_orv"
          DESTINATION ${ORV_INSTALL_SHARE}/zsh/vendor-completions)
endif()

if(ORV_BUILD_UI)
  install(TARGETS tiravo-orv RUNTIME DESTINATION ${ORV_INSTALL_BIN})
  install(FILES "${ORV_GENERATED}/man/tiravo-orv.1" DESTINATION ${ORV_INSTALL_SHARE}/man/man1)

  # The icons are drawn by the program's own icon code at build time.
  add_executable(orv_make_icons "${CMAKE_SOURCE_DIR}/tools/make_icons.cpp"
                                "${CMAKE_SOURCE_DIR}/src/ui/AppIcon.cpp")
  target_include_directories(orv_make_icons PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(orv_make_icons PRIVATE Qt6::Gui)
  set(ORV_ICON_STAMP "${ORV_GENERATED}/icons/hicolor/scalable/apps/tiravo-orv.svg")
  add_custom_command(OUTPUT "${ORV_ICON_STAMP}"
                     COMMAND orv_make_icons "${ORV_GENERATED}/icons" tiravo-orv
                     DEPENDS orv_make_icons COMMENT "Drawing the program's icons")
  add_custom_target(orv_icons ALL DEPENDS "${ORV_ICON_STAMP}")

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
  endif()
endif()
