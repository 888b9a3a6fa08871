# A test key pair for update packages, in the build tree: made once with the
# openssl command (PKCS #8 PEM, mode 0600), kept across configures so that
# packages signed earlier stay valid for this build.
function(solvenda_update_test_key public_var private_var)
  set(_dir ${CMAKE_BINARY_DIR}/update_test_key)
  set(_private ${_dir}/private_key.pem)
  set(_public_der ${_dir}/public_key.der)
  find_program(SOLVENDA_OPENSSL openssl REQUIRED)
  if(NOT EXISTS ${_private})
    file(MAKE_DIRECTORY ${_dir})
    execute_process(
      COMMAND ${SOLVENDA_OPENSSL} genpkey -algorithm ED25519 -out ${_private}
      RESULT_VARIABLE _result ERROR_VARIABLE _error)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "Cannot make the update test key: ${_error}")
    endif()
    file(CHMOD ${_private} PERMISSIONS OWNER_READ OWNER_WRITE)
  endif()
  execute_process(
    COMMAND ${SOLVENDA_OPENSSL} pkey -in ${_private} -pubout -outform DER
            -out ${_public_der}
    RESULT_VARIABLE _result ERROR_VARIABLE _error)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Cannot read the update test key: ${_error}")
  endif()
  # The DER form ends with the 32 raw bytes of the key.
  file(READ ${_public_der} _hex HEX)
  string(LENGTH "${_hex}" _length)
  math(EXPR _start "${_length} - 64")
  string(SUBSTRING "${_hex}" ${_start} 64 _key)
  message(STATUS "Update packages: test key ${_key} (${_private})")
  set(${public_var} "${_key}" PARENT_SCOPE)
  set(${private_var} "${_private}" PARENT_SCOPE)
endfunction()
