# `cpack -G DEB` in a build folder: a Debian package of what the install puts into /usr.
set(CPACK_PACKAGE_NAME tiravo-orv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tiravo Orv")
set(CPACK_PACKAGE_CONTACT "${ORV_CONTACT_NAME} <${ORV_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "map editor for SRC scenarios / SRCシナリオのマップエディタ")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
# Whatever locale cpack is run in, it packs in C.UTF-8 (the demo's file names are Japanese).
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/PackageLocale.cmake")

set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Without a Japanese font every menu and dialog shows boxes; Qt's own dialogs speak Japanese with
# its translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are read from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description, in English and in Japanese; CPack writes the summary as its first line
# and indents the rest as the control file's format asks.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tiravo Orv edits the maps of scenarios for the SRC game system: it paints
terrain chips on the ground and upper layers, undoes every edit, places units
as SRC scenario commands and writes them into the scenario's event file.
The orv command-line tool reads, checks, converts and renders the same files.

Tiravo Orv は SRC シナリオのマップエディタです。地形チップを地面と上部の
レイヤーに描き、すべての編集を元に戻せます。ユニットを SRC のシナリオ
コマンドとして配置し、シナリオのイベントファイルに書き出します。orv
コマンドは同じファイルを読み、検査し、変換し、画像にします。")

include(CPack)
