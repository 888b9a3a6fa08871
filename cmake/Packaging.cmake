# The Debian package, made by CPack from a build (a release one for users):
#
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target package
#
# writes build-release/solvenda_<version>_<arch>.deb. It holds the installed tree
# under SOLVENDA_PACKAGE_ROOT and what the system needs to find the client
# there: the launcher /usr/bin/solvenda and the desktop entry in
# /usr/share/applications, which registers the "solvenda" URL scheme and
# names the icon. Libraries the binaries link are found by dpkg-shlibdeps;
# what they load without linking is listed below. The package has no
# maintainer scripts: removing it leaves the users' profiles in their homes.
set(SOLVENDA_PACKAGE_ROOT "/opt/solvenda" CACHE PATH
    "Where the Debian package installs the client's tree")

# Only a staged install (DESTDIR, as CPack makes one) of the package's own
# tree gets the system's files: "cmake --install" of a build never writes
# outside its prefix.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\" OR
     NOT CMAKE_INSTALL_PREFIX STREQUAL \"${SOLVENDA_PACKAGE_ROOT}\")
    message(FATAL_ERROR
      \"The system component belongs to the package: it needs DESTDIR and \"
      \"the prefix ${SOLVENDA_PACKAGE_ROOT}.\")
  endif()
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}/usr/bin\")
  file(CREATE_LINK \"${SOLVENDA_PACKAGE_ROOT}/bin/solvenda\"
       \"\$ENV{DESTDIR}/usr/bin/solvenda\" SYMBOLIC)
  set(SOLVENDA_ENTRY_TEMPLATE
      \"${CMAKE_SOURCE_DIR}/resources/solvenda.desktop.in\")
  set(SOLVENDA_ENTRY_DIR /usr/share/applications)
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")"
  COMPONENT system EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME solvenda)
set(CPACK_PACKAGE_VERSION "${SOLVENDA_VERSION}")
set(CPACK_PACKAGE_VENDOR "Solvenda")
set(CPACK_PACKAGE_CONTACT "Solvenda maintainers <maintainers@solvenda.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Solvenda online classroom client")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop client of the Solvenda online classroom: the classroom web
application in a window of its own, with the native abilities it asks for.")
# The tree is staged under DESTDIR with its final prefix, so that its own
# desktop entry names the executable where the package puts it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "${SOLVENDA_PACKAGE_ROOT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${SOLVENDA_PACKAGE_ROOT}")
# Binaries go without their debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified system)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: a font for the Chinese texts of the
# title bar and the internal pages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
# Launch links reach the client through the desktop's URL handlers (whose
# cache desktop-file-utils refreshes); the engine plays and captures media
# through GStreamer's plugins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, desktop-file-utils, gstreamer1.0-plugins-good")
include(CPack)
