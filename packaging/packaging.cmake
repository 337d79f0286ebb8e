# Installed like any Debian program: `cmake --install` puts the program in
# bin/, its help under share/reelkeeper/, the desktop entry, the icons, the
# AppStream metadata, the manual page and the package's copyright and
# changelog in their standard places; CPack's DEB generator makes
# reelkeeper_<version>_<arch>.deb from the same install rules
# (`cmake --build build/release --target package`).
#
# The program finds its help as <bin>/../share/reelkeeper/help, so the two
# folders are written literally here, not through GNUInstallDirs settings
# that could move one without the other.
#
# Included at the end of the top-level CMakeLists.txt (CPack must be).

set(RK_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(RK_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(RK_DESKTOP_ID org.reelkeeper.ReelKeeper)

find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) renders the program's icon: run scripts/install-deps.sh")
endif()
find_program(GZIP_PROGRAM gzip REQUIRED)

# The icon: drawn once as SVG, rendered at the usual sizes of the hicolor theme.
set(rk_packaging_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(dir ${RK_PACKAGING_OUT}/icons/${size}x${size})
  add_custom_command(OUTPUT ${dir}/reelkeeper.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/reelkeeper.png ${RK_PACKAGING_DIR}/reelkeeper.svg
    DEPENDS ${RK_PACKAGING_DIR}/reelkeeper.svg
    VERBATIM)
  list(APPEND rk_packaging_files ${dir}/reelkeeper.png)
  install(FILES ${dir}/reelkeeper.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${RK_PACKAGING_DIR}/reelkeeper.svg DESTINATION share/icons/hicolor/scalable/apps)

# The manual page (with the version) and the changelog, compressed as Debian
# keeps them (-n: no name or time stamp, the same bytes on every build).
configure_file(${RK_PACKAGING_DIR}/reelkeeper.1 ${RK_PACKAGING_OUT}/man/reelkeeper.1 @ONLY)
configure_file(${RK_PACKAGING_DIR}/changelog ${RK_PACKAGING_OUT}/doc/changelog COPYONLY)
foreach(file man/reelkeeper.1 doc/changelog)
  add_custom_command(OUTPUT ${RK_PACKAGING_OUT}/${file}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${RK_PACKAGING_OUT}/${file}
    DEPENDS ${RK_PACKAGING_OUT}/${file}
    VERBATIM)
  list(APPEND rk_packaging_files ${RK_PACKAGING_OUT}/${file}.gz)
endforeach()
add_custom_target(rk_packaging_files ALL DEPENDS ${rk_packaging_files})

install(FILES ${RK_PACKAGING_DIR}/${RK_DESKTOP_ID}.desktop DESTINATION share/applications)
install(FILES ${RK_PACKAGING_DIR}/${RK_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${RK_PACKAGING_OUT}/man/reelkeeper.1.gz DESTINATION share/man/man1)
install(FILES ${RK_PACKAGING_DIR}/copyright ${RK_PACKAGING_OUT}/doc/changelog.gz DESTINATION share/doc/reelkeeper)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reelkeeper)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Reel Keeper developers")
set(CPACK_PACKAGE_CONTACT "Reel Keeper developers <reelkeeper@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "counter software for video and game rental stores")
set(CPACK_PACKAGE_DESCRIPTION
    "Reel Keeper runs the counter of a video and game rental store: members,
rental items and products; rentals, returns with late fees, renewals and sales
with receipt, cash drawer and pole display; member accounts, reservations and
special offers; reports and a cash-up; e-mails to members; barcode labels; CSV
import and export; backup and restore of the store.

Each store is a Firebird database run embedded in the program; several
counters can share a store through a Firebird server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# What the program links is found by dpkg-shlibdeps (Qt 6 modules, the
# Firebird client, zint, libarchive, curl, sodium, CUPS, the C++ runtime).
# What it loads without linking is named here: the embedded engine plugin
# (libEngine12.so, loaded by the client library), the fonts its windows,
# receipts and reports are drawn in, and the GStreamer elements Qt
# Multimedia's back-end needs for cameras.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, fonts-liberation2, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
# Firebird's tools for maintenance (README) and its server for a store shared
# by several counters.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-utils, firebird3.0-server")
include(CPack)

# The package built from this build tree's program, checked, extracted and
# started on a new home folder under Xvfb (slow: label "package").
add_test(NAME Package.BuildCheckInstallAndStart
         COMMAND bash ${RK_PACKAGING_DIR}/tests/package_run.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
                 ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/screenshots/package)
set_tests_properties(Package.BuildCheckInstallAndStart PROPERTIES LABELS package TIMEOUT 900 RUN_SERIAL TRUE)
