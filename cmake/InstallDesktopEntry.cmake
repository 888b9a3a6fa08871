# Install-time script: writes the desktop entry for the tree installed at
# CMAKE_INSTALL_PREFIX into $DESTDIR${SOLVENDA_ENTRY_DIR}/solvenda.desktop,
# from the template SOLVENDA_ENTRY_TEMPLATE. The entry names the installed
# executable, so it is written when the prefix (also one given with
# "cmake --install --prefix") is known.
#
# A path with other characters than letters, digits and "/._+-" is quoted
# for the entry's command line ('"', '`', '$' and '\' escaped), and every '\'
# is doubled once more for the key's string value.
set(_exe "${CMAKE_INSTALL_PREFIX}/bin/solvenda")
if(_exe MATCHES "[^A-Za-z0-9/._+-]")
  string(REPLACE "\\" "\\\\" _exe "${_exe}")
  string(REPLACE "\"" "\\\"" _exe "${_exe}")
  string(REPLACE "`" "\\`" _exe "${_exe}")
  string(REPLACE "$" "\\$" _exe "${_exe}")
  string(REPLACE "\\" "\\\\" _exe "${_exe}")
  set(_exe "\"${_exe}\"")
endif()
set(SOLVENDA_INSTALLED_EXECUTABLE "${_exe}")
set(SOLVENDA_INSTALLED_ICON
    "${CMAKE_INSTALL_PREFIX}/Resources/window_app_icon.png")
set(_entry "$ENV{DESTDIR}${SOLVENDA_ENTRY_DIR}/solvenda.desktop")
message(STATUS "Installing: ${_entry}")
configure_file("${SOLVENDA_ENTRY_TEMPLATE}" "${_entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_entry}")
