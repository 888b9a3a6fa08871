# Build settings of the client. Each may be overridden at configure time
# (-DSOLVENDA_...=value) and, for hosts, at run time through the settings file.
set(SOLVENDA_VERSION "11.14.3" CACHE STRING "Application version")
set(SOLVENDA_BUILD_SUFFIX ".0902" CACHE STRING "Build suffix of the version")
set(SOLVENDA_PARTNER_ID "10000001" CACHE STRING "Partner id (eight digits)")
set(SOLVENDA_CLASSROOM_HOST "www.solvenda.example" CACHE STRING
    "Production classroom host")
set(SOLVENDA_TEST_CLASSROOM_HOST "test.solvenda.example" CACHE STRING
    "Classroom host of the test environment (switch IsTest)")
set(SOLVENDA_PROBE_HOST "www.example.com" CACHE STRING
    "Host probed when a page fails to load, to tell a dead network apart")
set(SOLVENDA_SERVICE_PHONE "400-000-0000" CACHE STRING
    "Service telephone number shown in the title bar")
set(SOLVENDA_APPLICATION_ID "com.solvenda.client" CACHE STRING
    "Desktop application id (D-Bus name of the running client)")
# The service hosts whose names the page's network check resolves first.
set(SOLVENDA_INTERACTIVE_CLASSROOM_HOST "ic.solvenda.example" CACHE STRING
    "Interactive-classroom host, checked by the page's network check")
set(SOLVENDA_LIVE_ROOM_HOST "live.solvenda.example" CACHE STRING
    "Live-room host, checked by the page's network check")
set(SOLVENDA_IMAGE_HOST "img.solvenda.example" CACHE STRING
    "Image host, checked by the page's network check")
set(SOLVENDA_LOG_UPLOAD_HOST "https://log.solvenda.example" CACHE STRING
    "Log-upload host, with scheme (a bare host is reached over https)")
set(SOLVENDA_STATISTICS_HOST "https://stat.solvenda.example" CACHE STRING
    "Host of the usage reports, with scheme (a bare host is reached over https)")
set(SOLVENDA_REPORT_INFO_TYPE "01" CACHE STRING
    "Report type of the usage reports (two digits)")
set(SOLVENDA_UPLOAD_API_HOST "https://upload.solvenda.example" CACHE STRING
    "Recording upload API host, with scheme (a bare host is reached over https)")
set(SOLVENDA_UPLOAD_API_TEST_HOST "https://upload-test.solvenda.example"
    CACHE STRING "Recording upload API host of the test environment, with scheme")

if(NOT DEFINED SOLVENDA_REVISION)
  execute_process(
    COMMAND git rev-parse HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE _rev OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET RESULT_VARIABLE _rev_result)
  if(NOT _rev_result EQUAL 0 OR NOT _rev MATCHES "^[0-9a-f]+$")
    set(_rev "0000000000000000000000000000000000000000")
  endif()
  set(SOLVENDA_REVISION "${_rev}")
endif()

configure_file(${CMAKE_SOURCE_DIR}/util/build_config.h.in
               ${CMAKE_BINARY_DIR}/generated/util/build_config.h @ONLY)
