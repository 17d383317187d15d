# Fails unless the top entry of debian/changelog names the version project() gives.
file(STRINGS ${CHANGELOG} top LIMIT_COUNT 1)
if(NOT top MATCHES "^zemadm \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG}: no zemadm entry at the top: ${top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog gives ${CMAKE_MATCH_1}, project() ${VERSION}")
endif()
