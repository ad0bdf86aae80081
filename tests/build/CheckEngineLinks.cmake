# Fails when the report of engine link closures names a target that reaches the window layer,
# or when the walk found no window layer where there is one (a broken walk passes everything).
# cmake -DREPORT=<engine_links.txt> -P CheckEngineLinks.cmake
if(NOT EXISTS "${REPORT}")
  message(FATAL_ERROR "no report at ${REPORT}: configure the tree again")
endif()
file(STRINGS "${REPORT}" lines)
set(faults)
set(clean 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^(window-layer|control-broken): ")
    list(APPEND faults "${line}")
  elseif(line MATCHES "^clean: ")
    math(EXPR clean "${clean} + 1")
  endif()
endforeach()
if(clean EQUAL 0)
  list(APPEND faults "no engine target was found")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The engine must link no window layer and no Qt Widgets or Gui:\n  ${text}\n"
                      "Move what needs the window layer into a library above the engine "
                      "(common/ui) or give the engine a hook the program sets at start-up.")
endif()
message(STATUS "${clean} engine targets reach no window layer")
