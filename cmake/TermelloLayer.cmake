# termello_layer(NAME DEPS...) makes the static library termello_NAME from every .cpp in the
# current source folder. A folder without sources yields an interface library, so that layers
# can be linked before they have code.
function(termello_layer name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _sources EXCLUDE REGEX ".*/main_[^/]*\\.cpp$")
  if(_sources)
    add_library(termello_${name} STATIC ${_sources})
    target_include_directories(termello_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(termello_${name} PUBLIC ${ARGN})
  else()
    add_library(termello_${name} INTERFACE)
    target_include_directories(termello_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(termello_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# termello_tests(LAYER LIBS...) makes the test program test_LAYER from every .cpp in the
# current folder and registers its cases with CTest.
function(termello_tests layer)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # NAME_main.cpp files are small helper programs the tests start (probes, stations); each
  # becomes the executable NAME beside the test program.
  set(_mains ${_sources})
  list(FILTER _mains INCLUDE REGEX ".*_main\\.cpp$")
  list(FILTER _sources EXCLUDE REGEX ".*_main\\.cpp$")
  foreach(_main ${_mains})
    get_filename_component(_exe ${_main} NAME_WE)
    string(REGEX REPLACE "_main$" "" _exe "${_exe}")
    add_executable(${_exe} ${_main})
    target_link_libraries(${_exe} PRIVATE ${ARGN} termello_test_support)
  endforeach()
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${layer} ${_sources})
  # The tests start the helper programs: building the test program builds them too.
  foreach(_main ${_mains})
    get_filename_component(_exe ${_main} NAME_WE)
    string(REGEX REPLACE "_main$" "" _exe "${_exe}")
    add_dependencies(test_${layer} ${_exe})
  endforeach()
  target_link_libraries(test_${layer} PRIVATE ${ARGN} termello_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${layer} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(test_${layer} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TERMELLO_BINARY_DIR=${PROJECT_BINARY_DIR}")
  # (One variable only: a list here would be split by the discovery. Tests find the source
  # folder through CMakeCache.txt in the build folder.)
endfunction()
