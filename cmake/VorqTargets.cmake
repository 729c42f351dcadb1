# Helpers that let each folder add its own sources and tests.

# Adds every .cpp of the calling folder to a target.
function(vorq_add_folder_sources target)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    target_sources(${target} PRIVATE ${_srcs})
  endif()
endfunction()

# A static library needs at least one source; give empty ones a placeholder.
function(vorq_fill_empty)
  foreach(t IN LISTS ARGN)
    get_target_property(_s ${t} SOURCES)
    if(NOT _s)
      set(_f ${CMAKE_BINARY_DIR}/${t}_empty.cpp)
      file(WRITE ${_f} "// no sources yet\n")
      target_sources(${t} PRIVATE ${_f})
    endif()
  endforeach()
endfunction()

# One GoogleTest executable per test folder, from every .cpp in it. The vector-font engine is the stand-in
# library unless ENGINE names another (the scripted one of the tests, vorq_fakevyx).
function(vorq_add_test_folder name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "ENGINE" "")
  if(NOT _arg_ENGINE)
    set(_arg_ENGINE VyxUtils)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE vorq_testsupport vorq_core ${_arg_ENGINE} GTest::gtest GTest::gtest_main
                                        Threads::Threads)
  target_compile_definitions(${name} PRIVATE VORQ_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "VORQ_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()

# Each layer library, linked whole into a shared library of its own with only the layers below it and every symbol
# resolved: a call into a layer above fails the build. Not where shared libraries may leave symbols open (the
# fuzzer's runtime comes only with its executables).
function(vorq_check_layer_links)
  if(NOT VORQ_NO_UNDEFINED)
    return()
  endif()
  foreach(layer vorq_winplat vorq_sdk vorq_base vorq_fonts vorq_kgeom vorq_step30 vorq_plugin)
    set(_check ${layer}_links_down)
    set(_src ${CMAKE_BINARY_DIR}/${_check}.cpp)
    file(WRITE ${_src} "// links ${layer} alone\n")
    add_library(${_check} SHARED ${_src})
    target_link_libraries(${_check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
    target_link_options(${_check} PRIVATE ${VORQ_NO_UNDEFINED})
    set_target_properties(${_check} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-checks)
  endforeach()
endfunction()
