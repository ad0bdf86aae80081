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
  set_property(GLOBAL APPEND PROPERTY LOOMDESK_PCH_TARGETS ${target})
endfunction()

# ---- precompiled headers ---------------------------------------------------------------
# The standard headers and the class-library core that nearly every unit includes are
# compiled once per kind of target and reused by every target of that kind: a GCC
# precompiled header only serves compiles with the same flags (position independent
# code for libraries, not for programs), and the core's headers only go into targets
# that link the core (its macros stay out of the service's code).
# Off by default with GCC 12: units compiled over its precompiled header get
# libstdc++'s false -Wstringop-overread reports (from CString's copies), which
# -Werror turns into errors, and its saving was about a second a unit.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(loom_pch_default OFF)
else()
  set(loom_pch_default ON)
endif()
option(LOOMDESK_PCH "Precompile the headers nearly every unit includes" ${loom_pch_default})
set(LOOMDESK_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <functional> <map> <memory> <mutex> <optional> <set>
  <sstream> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
# Named through the include path (not by absolute path), so the generated header reads
# the same in every checkout and ccache can share its results between them.
set(LOOMDESK_PCH_CORE_HEADERS <Types.h> <CString.h> <Object.h> <Collections.h>)

# What a target's compiles take from the libraries whose usage requirements reach
# it: whether loom_afx is among them (core) and whether one makes the code position
# independent (pic; Qt does).
function(loom_link_traits target core_out pic_out)
  set(seen)
  set(queue ${target})
  set(core FALSE)
  set(pic FALSE)
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "loom_afx")
      set(core TRUE)
    endif()
    get_target_property(ipic ${t} INTERFACE_POSITION_INDEPENDENT_CODE)
    get_target_property(iopts ${t} INTERFACE_COMPILE_OPTIONS)
    if(ipic OR "-fPIC" IN_LIST iopts)
      set(pic TRUE)
    endif()
    # The target's own links give it their usage requirements; past them only the
    # public links of each library do ($<LINK_ONLY:...> ones carry none).
    if(t STREQUAL target)
      get_target_property(libs ${t} LINK_LIBRARIES)
    else()
      get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(lib IN LISTS libs)
      if(TARGET ${lib})
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
  set(${core_out} ${core} PARENT_SCOPE)
  set(${pic_out} ${pic} PARENT_SCOPE)
endfunction()

# The target that builds the precompiled header of one kind (core or std, pic or pie).
function(loom_pch_target kind pic out)
  set(name loom_pch_${kind}_${pic})
  if(NOT TARGET ${name})
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.cpp)
    if(pic STREQUAL "pic")
      set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    loom_target_defaults(${name})
    set(headers ${LOOMDESK_PCH_STD_HEADERS})
    if(kind STREQUAL "core")
      target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/afx)
      list(APPEND headers ${LOOMDESK_PCH_CORE_HEADERS})
    endif()
    target_precompile_headers(${name} PRIVATE ${headers})
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Run once at the end of the configuration, when every target and its links are known.
function(loom_apply_precompiled_headers)
  if(NOT LOOMDESK_PCH)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY LOOMDESK_PCH_TARGETS)
  set_property(GLOBAL PROPERTY LOOMDESK_PCH_TARGETS)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # ccache finds GCC's precompiled header through its preprocessed output.
    foreach(target IN LISTS targets)
      target_compile_options(${target} PRIVATE -fpch-preprocess)
    endforeach()
  endif()
  foreach(target IN LISTS targets)
    # The core's own units read its headers plainly: a precompiled header is a system
    # header to GCC, so only there do warnings in the core's headers still show.
    if(target STREQUAL "loom_afx")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(own_pic ${target} POSITION_INDEPENDENT_CODE)
    loom_link_traits(${target} core linked_pic)
    if(type MATCHES "SHARED_LIBRARY|MODULE_LIBRARY" OR own_pic OR linked_pic)
      set(pic pic)
    else()
      set(pic pie)
    endif()
    if(core)
      loom_pch_target(core ${pic} pch)
    else()
      loom_pch_target(std ${pic} pch)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL loom_apply_precompiled_headers)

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

# Test and benchmark programs are linked without debug information unless LOOMDESK_TEST_DEBUG_INFO.
function(loom_check_program_defaults target)
  loom_target_defaults(${target})
  if(NOT LOOMDESK_TEST_DEBUG_INFO)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  endif()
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
  loom_check_program_defaults(${name})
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
  loom_check_program_defaults(${name})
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
