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

# The update service. Hosts are base URLs with scheme (a bare host means
# https); the domain-configuration lists are comma-separated, tried in a
# random order.
set(SOLVENDA_UPDATE_HOST "https://update.solvenda.example" CACHE STRING
    "Update service host (update checks, hot-fix patches)")
set(SOLVENDA_UPDATE_REPORT_HOST "https://report.solvenda.example" CACHE STRING
    "Host of the update reports")
set(SOLVENDA_UPDATE_EVENT_ID "10000000000000001" CACHE STRING
    "Event id of the update reports (17 digits)")
set(SOLVENDA_DOMAIN_CONF_ADDRESSES
    "https://conf1.solvenda.example,https://conf2.solvenda.example,https://conf.solvenda.example,https://conf1.solvenda.example:8888,https://conf2.solvenda.example:8888,https://conf.solvenda.example:8888"
    CACHE STRING "Domain-configuration addresses of production")
set(SOLVENDA_DOMAIN_CONF_TEST_ADDRESSES
    "https://conf-test1.solvenda.example,https://conf-test2.solvenda.example"
    CACHE STRING "Domain-configuration addresses of the test environment")

# The public key (Ed25519, 32 bytes as hex or Base64) that update packages
# must be signed with. A release build is given the publisher's key; its
# private half stays with the service's signing step, never in the
# repository. Every other build without a key gets a test key pair of its
# own in the build tree, made once at configure time: the tests and the
# demo service sign with its private half (update_test_key/private_key.pem),
# and such a client accepts nothing the publisher signed.
set(SOLVENDA_UPDATE_PUBLIC_KEY "" CACHE STRING
    "Public key of update packages (hex or Base64); empty: a test key")
set(SOLVENDA_UPDATE_TEST_PRIVATE_KEY "")
if(SOLVENDA_UPDATE_PUBLIC_KEY)
  set(SOLVENDA_UPDATE_PUBLIC_KEY_TEXT "${SOLVENDA_UPDATE_PUBLIC_KEY}")
elseif(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  message(FATAL_ERROR "A release build needs the publisher's update key: "
                      "-DSOLVENDA_UPDATE_PUBLIC_KEY=<hex or Base64>")
else()
  include(${CMAKE_CURRENT_LIST_DIR}/UpdateTestKey.cmake)
  solvenda_update_test_key(SOLVENDA_UPDATE_PUBLIC_KEY_TEXT
                           SOLVENDA_UPDATE_TEST_PRIVATE_KEY)
endif()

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
