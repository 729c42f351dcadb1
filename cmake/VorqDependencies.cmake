# Finds zlib and Open CASCADE from the system packages.
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

# The Debian OCCT package refuses a version request against 7.6.3 and appends compile
# definitions to the calling directory: ask without a version and restore the definitions.
get_directory_property(_vorq_saved_defs COMPILE_DEFINITIONS)
find_package(OpenCASCADE REQUIRED COMPONENTS FoundationClasses ModelingData)
set_directory_properties(PROPERTIES COMPILE_DEFINITIONS "${_vorq_saved_defs}")
if(NOT (OpenCASCADE_MAJOR_VERSION EQUAL 7 AND OpenCASCADE_MINOR_VERSION EQUAL 6))
  message(FATAL_ERROR "Open CASCADE 7.6 is needed, found ${OpenCASCADE_VERSION}")
endif()
add_library(vorq_occt INTERFACE)
target_include_directories(vorq_occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
target_link_libraries(vorq_occt INTERFACE TKernel TKMath TKG2d TKG3d TKGeomBase)

if(VORQ_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
