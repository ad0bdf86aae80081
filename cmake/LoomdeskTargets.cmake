# Helpers that give every target of our own the same flags.

function(loom_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports overlapping copies inside libstdc++'s string concatenation at -O3
  # that cannot happen (a known false positive of that release).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
  if(LOOMDESK_ASAN)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -fstack-protector-strong -D_FORTIFY_SOURCE=2)
    target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)
  endif()
endfunction()

# loom_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [QT])
# A static library of one layer; its folder is the include root of its headers.
function(loom_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;INCLUDES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  loom_target_defaults(${name})
endfunction()

# loom_test(name SOURCES ... LIBS ... [LABEL unit|ui|e2e] [QT] [TIMEOUT s])
# One GoogleTest executable registered with CTest; UI tests run offscreen.
function(loom_test name)
  cmake_parse_arguments(ARG "QT" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  loom_target_defaults(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_LABEL}
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LOOMDESK_SOURCE_DIR=${PROJECT_SOURCE_DIR};LOOMDESK_BINARY_DIR=${PROJECT_BINARY_DIR};LOOMDESK_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots")
endfunction()

# loom_bench(name SOURCES ... LIBS ...): a Google Benchmark program, run briefly by ./test.
function(loom_bench name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  loom_target_defaults(${name})
  # A short run keeps every benchmark compiling and running under ./test.
  add_test(NAME bench_${name} COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(bench_${name} PROPERTIES LABELS bench TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LOOMDESK_SOURCE_DIR=${PROJECT_SOURCE_DIR};LOOMDESK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# loom_page_area(NAME area [SOURCES ...] [LIBS ...])
# The business pages of one area as a static library, from its folder and sub-folders: every .cpp
# there (a page is one more file pair), SOURCES for any elsewhere, and <area>Pages.cpp with
# Register<area>Pages(). Each folder holding headers is an include root. LIBS are what the pages use
# beyond the page bases and the page factory. The area joins the global property
# LOOMDESK_PAGE_AREAS, against which the program's registration list is checked.
function(loom_page_area)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_NAME OR NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_NAME}Pages.cpp)
    message(FATAL_ERROR "loom_page_area: an area needs a NAME and its ${ARG_NAME}Pages.cpp")
  endif()
  file(GLOB_RECURSE area_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE area_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(area_includes)
  foreach(header IN LISTS area_headers)
    get_filename_component(folder ${header} DIRECTORY)
    list(APPEND area_includes ${folder})
  endforeach()
  list(REMOVE_DUPLICATES area_includes)
  string(TOLOWER ${ARG_NAME} lower)
  loom_library(loom_pages_${lower} SOURCES ${area_sources} ${ARG_SOURCES} INCLUDES ${area_includes}
    PUBLIC_LIBS loom_controls ${ARG_LIBS}
    PRIVATE_LIBS loom_nav)
  set_property(GLOBAL APPEND PROPERTY LOOMDESK_PAGE_AREAS ${ARG_NAME})
endfunction()
