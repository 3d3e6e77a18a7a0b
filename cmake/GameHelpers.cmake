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
  game_link_whole(${name} ${ARGN})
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
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
endfunction()

# Component and message registrations are static objects in the libraries;
# whole-archive linking keeps the ones nothing else references.
# Only the game library needs it: the platform layers register their
# components from engine/scene/BuiltinComponents.cpp.
function(game_link_whole target)
  foreach(lib ${ARGN})
    if(lib STREQUAL "game")
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,game>" engine netcode touch host)
    else()
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()
