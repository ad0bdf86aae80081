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
# The standard headers and the class-library core that nearly every unit includes (and the
# JSON reader for the units of libraries and programs) are compiled once per kind of target and
# reused by every target of that kind: a GCC precompiled header only serves compiles with the
# same flags (position independent code for libraries, not for programs), and the core's headers
# only go into targets that link the core (its macros stay out of the service's code). A
# library's batch of units saves about four seconds of its thirty.
# Off by default with GCC 12: it loses the system-header mark of what it reads from a precompiled
# header, and then reports libstdc++'s own code inlined into optimised units (false over-reads and
# out-of-bounds copies inside std::string), which -Werror turns into errors. Turned on there, those
# two warnings are off for the libraries and programs.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(loom_pch_default OFF)
else()
  set(loom_pch_default ON)
endif()
option(LOOMDESK_PCH "Precompile the headers nearly every unit includes" ${loom_pch_default})
set(LOOMDESK_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <functional> <map> <memory> <mutex> <optional> <set>
  <sstream> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(LOOMDESK_PCH_PROGRAM_HEADERS <rapidjson/document.h>)
# Named through the include path (not by absolute path), so the generated header reads
# the same in every checkout and ccache can share its results between them.
set(LOOMDESK_PCH_CORE_HEADERS <Types.h> <CString.h> <Object.h> <Collections.h>)

# What a target's compiles take from the libraries whose usage requirements reach
# it: whether loom_afx is among them (core), whether one makes the code position
# independent (pic; Qt does), and the targets themselves (reached).
function(loom_link_traits target core_out pic_out reached_out)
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
  set(${reached_out} ${seen} PARENT_SCOPE)
endfunction()

# The test programs' precompiled header adds the test framework to the standard headers. Test
# objects are compiled without optimisation, where GCC 12's false reports do not arise, so it is
# on by default whatever LOOMDESK_PCH says. Its own flags are the test objects' flags; the
# benchmarks' optimised objects have headers of the same kinds built with theirs (and GCC 12's
# false reports off).
option(LOOMDESK_TEST_PCH "Precompile the headers every test unit includes" ON)
set(LOOMDESK_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
# The end-to-end page tests, which link the program and the test support for the frame and
# loomserve, also share Qt's test module and widgets, the frame fixture and the program headers it
# reads: the most costly headers of a test unit, about ten seconds a unit. Only they gain from that
# header: a smaller unit loses more on reading it (a few seconds) than it saves.
option(LOOMDESK_TEST_FRAME_PCH "Precompile the page tests' frame headers too" ON)
set(LOOMDESK_TEST_WIDGETS_PCH_HEADERS
  <QApplication> <QCoreApplication> <QComboBox> <QImage> <QLineEdit> <QWidget> <QWindow>)
set(LOOMDESK_TEST_QT_PCH_HEADERS <QTest> ${LOOMDESK_TEST_WIDGETS_PCH_HEADERS})
# The other window tests share Qt's widgets (about five seconds a unit) but not its test module,
# which costs more than it saves there. A test program takes that header when its own units
# include Qt's headers or the window tests' fixture; one that only links them does not.
option(LOOMDESK_TEST_WIDGETS_PCH "Precompile Qt's widgets for the window tests too" ON)
set(LOOMDESK_TEST_WIDGETS_PCH_REGEX "#include [<\"](Q[A-Z][A-Za-z]*|UiTest\\.h|GridFixture\\.h)[>\"]")
set(LOOMDESK_TEST_FRAME_PCH_HEADERS <PageE2eTest.h>)
set(LOOMDESK_TEST_FRAME_PCH_LIBS loom_app loom_test_support_ui loom_test_support_https)
# The grid's pop-up window has the name of the frame's menu window, so a unit that includes these
# headers cannot read the frame's: it takes the plain test header.
set(LOOMDESK_TEST_FRAME_PCH_APART_REGEX "#include [<\"](BCGPGridPopupDlgItem|GridPopupDlgItem[A-Za-z]*|GridPopupButtonArea|EditPopupDlgs?)\\.h")

# The target that builds the precompiled header of one kind (core or std, pic or pie), for
# library and program units or, with `flavour` test, for test units; `extra` frame adds the page
# tests' headers to a test one, `extra` widgets Qt's widgets.
function(loom_pch_target flavour kind pic out)
  set(extra ${ARGN})
  if(flavour MATCHES "^(test|bench)$")
    set(name loom_pch_${flavour}_${kind}_${pic})
  else()
    set(name loom_pch_${kind}_${pic})
  endif()
  if(extra)
    string(APPEND name _${extra})
  endif()
  if(NOT TARGET ${name})
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.cpp)
    if(pic STREQUAL "pic")
      set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    loom_target_defaults(${name})
    set(headers ${LOOMDESK_PCH_STD_HEADERS})
    if(flavour MATCHES "^(test|bench)$")
      target_link_libraries(${name} PRIVATE GTest::gmock)
      if(flavour STREQUAL "bench")
        loom_bench_object_defaults(${name})
      else()
        loom_test_object_defaults(${name})
      endif()
      list(APPEND headers ${LOOMDESK_TEST_PCH_HEADERS})
    else()
      list(APPEND headers ${LOOMDESK_PCH_PROGRAM_HEADERS})
    endif()
    if(extra STREQUAL "frame")
      target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Widgets ${LOOMDESK_TEST_FRAME_PCH_LIBS})
      list(APPEND headers ${LOOMDESK_TEST_QT_PCH_HEADERS} ${LOOMDESK_TEST_FRAME_PCH_HEADERS})
    elseif(extra STREQUAL "widgets")
      target_link_libraries(${name} PRIVATE Qt6::Widgets)
      list(APPEND headers ${LOOMDESK_TEST_WIDGETS_PCH_HEADERS})
    endif()
    if(kind STREQUAL "core")
      target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/afx)
      list(APPEND headers ${LOOMDESK_PCH_CORE_HEADERS})
    endif()
    target_precompile_headers(${name} PRIVATE ${headers})
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The units of a target on the frame's precompiled header that cannot read the frame's headers
# compile on the plain test one (`plain_pch`) instead.
function(loom_frame_pch_apart target plain_pch)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(header ${PROJECT_BINARY_DIR}/CMakeFiles/${plain_pch}.dir/cmake_pch.hxx)
  set(apart_paths)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(STRINGS ${path} apart REGEX "${LOOMDESK_TEST_FRAME_PCH_APART_REGEX}")
    if(apart)
      list(APPEND apart_paths ${path})
    endif()
  endforeach()
  # The unit of the test's own meta-objects is small too.
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    get_target_property(binary_dir ${target} BINARY_DIR)
    list(APPEND apart_paths ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
  endif()
  if(apart_paths)
    set_source_files_properties(${apart_paths} TARGET_DIRECTORY ${target} PROPERTIES
      SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON
      COMPILE_OPTIONS "-Winvalid-pch;-include;${header}" OBJECT_DEPENDS ${header}.gch)
    add_dependencies(${target} ${plain_pch})
  endif()
endfunction()

# Whether a unit of the target includes Qt's headers or the window tests' fixture itself.
function(loom_reads_widgets target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(cpp|h)$")
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      file(STRINGS ${path} widgets REGEX "${LOOMDESK_TEST_WIDGETS_PCH_REGEX}")
      if(widgets)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# GCC 12's false reports inside libstdc++ in optimised units over a precompiled header (see
# LOOMDESK_PCH).
function(loom_pch_optimised_quiet target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-stringop-overread -Wno-array-bounds ${ARGN})
  endif()
endfunction()

# Run once at the end of the configuration, when every target and its links are known.
function(loom_apply_precompiled_headers)
  if(NOT LOOMDESK_PCH AND NOT LOOMDESK_TEST_PCH)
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
    if(target STREQUAL "loom_afx" OR target MATCHES "^loom_pch_")
      continue()
    endif()
    get_target_property(test_objects ${target} LOOMDESK_TEST_OBJECTS)
    if(test_objects)
      if(NOT LOOMDESK_TEST_PCH)
        continue()
      endif()
    elseif(NOT LOOMDESK_PCH)
      continue()
    endif()
    # A program of C units only has no C++ header to read.
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(own_pic ${target} POSITION_INDEPENDENT_CODE)
    loom_link_traits(${target} core linked_pic reached)
    if(type MATCHES "SHARED_LIBRARY|MODULE_LIBRARY" OR own_pic OR linked_pic)
      set(pic pic)
    else()
      set(pic pie)
    endif()
    if(core)
      set(kind core)
    else()
      set(kind std)
    endif()
    get_target_property(bench_objects ${target} LOOMDESK_BENCH_OBJECTS)
    if(bench_objects)
      set(flavour bench)
    else()
      set(flavour test)
    endif()
    if(test_objects)
      # The frame's header only where every definition it reads is the same for all its units:
      # Qt's test module reads which Qt modules a unit links, the frame's headers what the program's
      # and the test support's libraries define. A test library of the frame's own stays off it,
      # as the header is built from it.
      set(frame ${LOOMDESK_TEST_FRAME_PCH})
      foreach(lib IN ITEMS Qt6::Test Qt6::Widgets ${LOOMDESK_TEST_FRAME_PCH_LIBS})
        if(NOT lib IN_LIST reached)
          set(frame OFF)
        endif()
      endforeach()
      if(frame AND core AND pic STREQUAL "pic" AND type STREQUAL "EXECUTABLE")
        loom_pch_target(${flavour} ${kind} ${pic} pch frame)
        loom_pch_target(${flavour} ${kind} ${pic} plain_pch)
        loom_frame_pch_apart(${target} ${plain_pch})
      elseif(LOOMDESK_TEST_WIDGETS_PCH AND core AND "Qt6::Widgets" IN_LIST reached)
        loom_reads_widgets(${target} widgets)
        if(widgets)
          loom_pch_target(${flavour} ${kind} ${pic} pch widgets)
        else()
          loom_pch_target(${flavour} ${kind} ${pic} pch)
        endif()
      else()
        loom_pch_target(${flavour} ${kind} ${pic} pch)
      endif()
      if(bench_objects)
        # The benchmarks' string building meets a third one (overflows into a string's own buffer).
        loom_pch_optimised_quiet(${target} -Wno-stringop-overflow)
      endif()
    else()
      # -pthread (from a library's package flags) defines a macro the standard headers read, and
      # a library that hides its symbols reads the core's classes with another visibility.
      get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
      if(visibility)
        continue()
      endif()
      set(threads FALSE)
      foreach(t IN LISTS reached)
        get_target_property(iopts ${t} INTERFACE_COMPILE_OPTIONS)
        if("-pthread" IN_LIST iopts)
          set(threads TRUE)
        endif()
      endforeach()
      if(threads)
        continue()
      endif()
      loom_pch_target(program ${kind} ${pic} pch)
      # The unit of a library's meta-objects is mostly empty: reading the header costs it more.
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
          TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
      loom_pch_optimised_quiet(${target})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL loom_apply_precompiled_headers)

# A library's units are compiled in batches of a few, each batch one compile: the headers they
# share are read and their templates instantiated and optimised once a batch instead of once a unit.
option(LOOMDESK_UNITY "Compile each library's units in batches" ON)
set(LOOMDESK_UNITY_BATCH 8 CACHE STRING "Units a library batch holds")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)
# A unit that moved or went leaves a stale line, and its moved copy would join a batch again.
foreach(alone IN LISTS LOOMDESK_UNITY_ALONE)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${alone})
    message(FATAL_ERROR "cmake/UnityAlone.cmake lists ${alone}, which does not exist")
  endif()
endforeach()

# Compiles the target's units in batches, but for those of LOOMDESK_UNITY_ALONE. Called in the
# target's own folder: a source's properties hold only there.
function(loom_unity_batches target)
  if(NOT LOOMDESK_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LOOMDESK_UNITY_BATCH})
  # A batch includes its units, so GCC takes a unit's file-local fixture or helper type for one
  # of a header's and reports the class that uses it.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(relative IN_LIST LOOMDESK_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# loom_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [QT] [SHARED])
# A static library of one layer; its folder is the include root of its headers. SHARED makes it a
# shared library beside the program instead: one copy per process of what it keeps (window table,
# runtime classes, modal responder, resources), however many libraries of ours link it.
function(loom_library name)
  cmake_parse_arguments(ARG "QT;SHARED" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;INCLUDES" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${LOOMDESK_PROGRAM_DIR})
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  loom_target_defaults(${name})
  # The tests' own libraries are compiled as the tests are.
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
    loom_test_object_defaults(${name})
  else()
    loom_unity_batches(${name} ${ARG_SOURCES})
  endif()
endfunction()

# Test objects (the test programs and the test-support libraries) are compiled without
# optimisation: the code under test comes optimised from its libraries, and a test unit's own
# code is mostly the test framework's templates, which take far longer to optimise than to run.
# Without LOOMDESK_TEST_DEBUG_INFO they carry no debug information either, which the link would
# strip anyway; with it they carry full debug information for a debugging session.
function(loom_test_object_defaults target)
  set_target_properties(${target} PROPERTIES LOOMDESK_TEST_OBJECTS ON)
  if(LOOMDESK_TEST_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -O0 -g)
  else()
    target_compile_options(${target} PRIVATE -O0 -g0)
  endif()
endfunction()

# The benchmarks' own objects keep the build's optimisation: their code, the fixtures' headers they
# include and the templates the link may take from them run inside the timed sections. They share
# the test objects' precompiled headers' kinds, built with their own flags.
function(loom_bench_object_defaults target)
  set_target_properties(${target} PROPERTIES LOOMDESK_TEST_OBJECTS ON LOOMDESK_BENCH_OBJECTS ON)
  if(NOT LOOMDESK_TEST_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()

# Test and benchmark programs are linked without debug information unless LOOMDESK_TEST_DEBUG_INFO;
# their objects are compiled without it too (benchmarks keep the build's optimisation).
function(loom_check_program_defaults target)
  loom_target_defaults(${target})
  if(NOT LOOMDESK_TEST_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -g0)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  endif()
endfunction()

# loom_test(name SOURCES ... LIBS ... [LABEL unit|ui|e2e|bench] [QT] [TIMEOUT s])
# One GoogleTest executable registered with CTest (a bench one is compiled as benchmarks are); UI
# tests run offscreen, every program in a temporary folder of its own (tests/support/TestMain.cpp).
function(loom_test name)
  cmake_parse_arguments(ARG "QT" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock loom_test_main)
  # Qt's code generators run only for a test whose own units declare a meta-object (a step per
  # test program otherwise, and one more unit to compile).
  if(ARG_QT)
    foreach(source IN LISTS ARG_SOURCES)
      get_filename_component(path ${source} ABSOLUTE)
      string(REGEX REPLACE "\\.[^.]*$" ".h" header ${path})
      foreach(file IN ITEMS ${path} ${header})
        if(EXISTS ${file})
          file(STRINGS ${file} meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
          if(meta)
            set_target_properties(${name} PROPERTIES AUTOMOC ON)
          endif()
        endif()
      endforeach()
      if(source MATCHES "\\.qrc$")
        set_target_properties(${name} PROPERTIES AUTORCC ON)
      endif()
    endforeach()
  endif()
  loom_check_program_defaults(${name})
  if(ARG_LABEL STREQUAL "bench")
    loom_bench_object_defaults(${name})
  else()
    loom_test_object_defaults(${name})
  endif()
  loom_unity_batches(${name} ${ARG_SOURCES})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_LABEL}
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LOOMDESK_SOURCE_DIR=${PROJECT_SOURCE_DIR};LOOMDESK_BINARY_DIR=${PROJECT_BINARY_DIR};LOOMDESK_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots")
endfunction()

# loom_year_bench(name TIMEOUT seconds SOURCES ... LIBS ...): a benchmark of pages in their frame
# against a loomserve of its own on the year seed; ./test runs it on the smaller year.
function(loom_year_bench name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  loom_test(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} LABEL bench QT TIMEOUT ${ARG_TIMEOUT})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Loomdesk/frame)
  add_dependencies(${name} loomserve)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT LOOMDESK_BENCH_YEAR_PARTS=1)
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
  # A short run keeps every benchmark compiling and running under ./test; a benchmark that
  # stops with an error fails it.
  add_test(NAME bench_${name} COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(bench_${name} PROPERTIES LABELS bench TIMEOUT 600 FAIL_REGULAR_EXPRESSION "ERROR OCCURRED"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LOOMDESK_SOURCE_DIR=${PROJECT_SOURCE_DIR};LOOMDESK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# loom_page_area(NAME area [SOURCES ...] [LIBS ...])
# The business pages of one area as a static library, from its folder and sub-folders: every .cpp
# there (a page is one more file pair), SOURCES for any elsewhere, and <area>Pages.cpp with
# Register<area>Pages(). A sub-folder with a CMakeLists.txt of its own is an area of its own and
# not part of this one. Each folder holding headers is an include root. LIBS are what the pages use
# beyond the page bases, the page parts and the page factory. The area joins the global property
# LOOMDESK_PAGE_AREAS, against which the program's registration list is checked.
function(loom_page_area)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_NAME OR NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_NAME}Pages.cpp)
    message(FATAL_ERROR "loom_page_area: an area needs a NAME and its ${ARG_NAME}Pages.cpp")
  endif()
  file(GLOB_RECURSE area_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE area_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE sub_areas CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(sub_area IN LISTS sub_areas)
    get_filename_component(sub_folder ${sub_area} DIRECTORY)
    list(FILTER area_sources EXCLUDE REGEX "^${sub_folder}/")
    list(FILTER area_headers EXCLUDE REGEX "^${sub_folder}/")
  endforeach()
  set(area_includes)
  foreach(header IN LISTS area_headers)
    get_filename_component(folder ${header} DIRECTORY)
    list(APPEND area_includes ${folder})
  endforeach()
  list(REMOVE_DUPLICATES area_includes)
  string(TOLOWER ${ARG_NAME} lower)
  loom_library(loom_pages_${lower} SOURCES ${area_sources} ${ARG_SOURCES} INCLUDES ${area_includes}
    PUBLIC_LIBS loom_controls loom_page_parts ${ARG_LIBS}
    PRIVATE_LIBS loom_nav)
  set_property(GLOBAL APPEND PROPERTY LOOMDESK_PAGE_AREAS ${ARG_NAME})
endfunction()
