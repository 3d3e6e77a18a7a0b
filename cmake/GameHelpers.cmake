# The heavy headers nearly every file of the game includes, parsed once per
# target instead of once per file: the JSON library alone took a large share
# of each file's compile time.
#
# g++ 12 misreports array bounds in inlined string code when an optimised
# build takes the JSON header precompiled, so its optimised builds parse the
# headers in each file as before.
function(game_precompile target)
  set(misreports FALSE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
     AND CMAKE_BUILD_TYPE MATCHES "Rel")
    set(misreports TRUE)
  endif()
  if(GAME_PCH AND NOT misreports)
    target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <functional> <map> <memory> <string> <vector>
                              ${ARGN})
  endif()
endfunction()

# Sources of a folder are globbed so parallel work on different files never
# touches the same CMakeLists.txt.
function(game_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One GoogleTest program per test folder, labelled for ctest -L.
function(game_add_test_program name label)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found})
  # Every test runs in a process of its own, and a position-independent
  # program of this size spends most of its start resolving its relocations:
  # linked at a fixed address it starts in a fraction of the time.
  if(GAME_HAS_NO_PIE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  game_link_whole(${name} ${ARGN})
  game_precompile(${name} <gtest/gtest.h>)
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE GAME_RESOURCE_ROOT="${GAME_RESOURCE_ROOT}")
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()

# A platform layer: one static library from its folder's sources.
function(game_platform_library name)
  game_glob_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT srcs)
    set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}_anchor.cpp)
    file(WRITE ${anchor} "namespace ${name} { int libraryAnchor = 0; }\n")
    set(srcs ${anchor})
  endif()
  add_library(${name} STATIC ${srcs})
  game_precompile(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
endfunction()

# Component and message registrations are static objects in the layer
# libraries that nothing else references, so every program links the layers
# whole-archive. Layers name each other with the same link feature: one
# library may not appear with and without it in one link.
function(game_layer_ref out)
  set(refs)
  foreach(lib ${ARGN})
    if(lib IN_LIST GAME_STATIC_LAYERS)
      list(APPEND refs "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      list(APPEND refs ${lib})
    endif()
  endforeach()
  set(${out} ${refs} PARENT_SCOPE)
endfunction()

# One layer: a static library from its folders' sources (an interface library
# when they hold headers only), linked to the layers below it.
#   game_layer_library(name FOLDERS dir... [EXCLUDE dir...] [DEPENDS lib...])
function(game_layer_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;EXCLUDE;DEPENDS")
  set(srcs)
  foreach(dir ${arg_FOLDERS})
    game_glob_sources(found ${PROJECT_SOURCE_DIR}/${dir})
    list(APPEND srcs ${found})
  endforeach()
  foreach(dir ${arg_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/")
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  game_layer_ref(deps ${arg_DEPENDS})
  if(cpps)
    add_library(${name} STATIC ${srcs})
    game_precompile(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
    set(GAME_STATIC_LAYERS ${GAME_STATIC_LAYERS} ${name} PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE ${srcs})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  set(GAME_LAYERS ${GAME_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# The umbrella the programs link: every layer, each whole-archive.
function(game_umbrella_library name)
  add_library(${name} INTERFACE)
  set(refs)
  game_layer_ref(refs ${GAME_LAYERS})
  target_link_libraries(${name} INTERFACE ${refs})
endfunction()

# Kept so the programs read alike; the umbrella already links whole-archive.
function(game_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
