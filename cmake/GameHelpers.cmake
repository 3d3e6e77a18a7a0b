# The heavy headers nearly every file of the game includes, parsed once per
# target instead of once per file: the JSON library alone took a large share
# of each file's compile time (about a quarter of an optimised file's).
#
# g++ 12 misreports array and string bounds in inlined string code when an
# optimised build takes the JSON header precompiled; those three warnings are
# off in such a target only. The sanitizer build, where they hold, keeps them.
function(game_precompile target)
  if(NOT GAME_PCH)
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
     AND CMAKE_BUILD_TYPE MATCHES "Rel")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <functional> <map> <memory> <string> <vector>
                            ${ARGN})
endfunction()

# Sources of a folder are globbed so parallel work on different files never
# touches the same CMakeLists.txt.
function(game_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One GoogleTest program per test folder, labelled for ctest -L. Its main
# registers the layers: every game layer, or with PLATFORM only the
# platform layers.
#   game_add_test_program(name label [PLATFORM] [COST n] lib...)
# COST weighs each of its tests for ctest, which starts the heaviest first:
# a program of long tests given a cost does not leave one of them running
# alone at the end of a parallel run that knows no earlier times.
function(game_add_test_program name label)
  cmake_parse_arguments(PARSE_ARGV 2 arg "PLATFORM" "COST" "")
  if(NOT arg_COST)
    set(arg_COST 0)
  endif()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT found)
    return()
  endif()
  if(arg_PLATFORM)
    set(main ${PROJECT_SOURCE_DIR}/tests/main/PlatformTestMain.cpp)
    set(libs engine netcode touch host ${arg_UNPARSED_ARGUMENTS})
  else()
    set(main ${PROJECT_SOURCE_DIR}/tests/main/GameTestMain.cpp)
    set(libs ${arg_UNPARSED_ARGUMENTS})
  endif()
  add_executable(${name} ${found} ${main})
  # Every test runs in a process of its own, and a position-independent
  # program of this size spends most of its start resolving its relocations:
  # linked at a fixed address it starts in a fraction of the time.
  if(GAME_HAS_NO_PIE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  target_link_libraries(${name} PRIVATE ${libs})
  game_precompile(${name} <gtest/gtest.h>)
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE GAME_RESOURCE_ROOT="${GAME_RESOURCE_ROOT}")
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} COST ${arg_COST} DISCOVERY_TIMEOUT 60)
endfunction()

# A platform layer: one static library from its folder's sources, linked
# to the platform layers it uses.
#   game_platform_library(name [USES layer...])
function(game_platform_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  game_glob_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${name} STATIC ${srcs})
  game_precompile(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${name} PUBLIC ${arg_USES})
endfunction()

# One layer: a static library from its folders' sources (an interface library
# when they hold headers only), linked to the layers it uses and to the
# outside libraries it needs.
#   game_layer_library(name FOLDERS dir... [USES layer...] [LINKS lib...])
function(game_layer_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;USES;LINKS")
  set(srcs)
  foreach(dir ${arg_FOLDERS})
    game_glob_sources(found ${PROJECT_SOURCE_DIR}/${dir})
    list(APPEND srcs ${found})
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${srcs})
    game_precompile(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_USES} ${arg_LINKS})
  else()
    add_library(${name} INTERFACE ${srcs})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_USES} ${arg_LINKS})
  endif()
  set(GAME_LAYERS ${GAME_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# The umbrella the programs link: every layer.
function(game_umbrella_library name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${GAME_LAYERS})
endfunction()
