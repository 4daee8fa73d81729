# Declares the ctests of a test program: parts of its suites, each part running its tests one after
# the other, a process apiece (`--each-test-of`, main.cpp). Run after each link of the program:
#   cmake -DTEST_EXE=... -DPREFIX=... -DWORKDIR=... -DTIMES=... -DOUT=... -P suites.cmake
# The parts are shared out by the suites' times (TIMES, suite-times.txt) so that they end together,
# and each carries its expected time as its COST, so that ctest starts the longest first.
set(PART_MS 40000)     # about what a part takes, eight running on two processors
set(PER_TEST_MS 300)   # starting and ending a test's process
set(SPLIT_MS 20000)    # a suite longer than this has its tests shared out one by one

execute_process(COMMAND "${TEST_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()
# Parameter comments may hold brackets, which would upset the lists below.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} "")
  elseif(line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)$" AND suite)
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

file(STRINGS "${TIMES}" known REGEX "^${PREFIX}/")
foreach(entry IN LISTS known)
  if(entry MATCHES "^${PREFIX}/([^ ]+) ([0-9]+)$")
    set(ms_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()

# Items to share out, "milliseconds|what", the milliseconds padded so that they sort as text.
set(items "")
set(total 0)
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(DEFINED ms_${suite})
    math(EXPR ms "${ms_${suite}} + ${count} * ${PER_TEST_MS}")
  else()
    math(EXPR ms "${count} * (${PER_TEST_MS} + 100)")
  endif()
  math(EXPR total "${total} + ${ms}")
  if(ms GREATER SPLIT_MS AND count GREATER 1)
    math(EXPR each "${ms} / ${count}")
    foreach(test IN LISTS tests_${suite})
      string(LENGTH "${each}" digits)
      string(SUBSTRING "000000000${each}" ${digits} 9 padded)
      list(APPEND items "${padded}|${suite}.${test}")
    endforeach()
  else()
    string(LENGTH "${ms}" digits)
    string(SUBSTRING "000000000${ms}" ${digits} 9 padded)
    list(APPEND items "${padded}|${suite}")
  endif()
endforeach()
list(SORT items ORDER DESCENDING)

# Longest first, each into the part that has the least so far.
math(EXPR parts "(${total} + ${PART_MS} - 1) / ${PART_MS}")
if(parts LESS 1)
  set(parts 1)
endif()
math(EXPR last "${parts} - 1")
foreach(p RANGE ${last})
  set(load_${p} 0)
  set(part_${p} "")
endforeach()
foreach(item IN LISTS items)
  string(REGEX MATCH "^0*([0-9]+)\\|(.*)$" _ "${item}")
  set(ms ${CMAKE_MATCH_1})
  set(what "${CMAKE_MATCH_2}")
  set(least 0)
  foreach(p RANGE ${last})
    if(load_${p} LESS load_${least})
      set(least ${p})
    endif()
  endforeach()
  math(EXPR load_${least} "${load_${least}} + ${ms}")
  list(APPEND part_${least} "${what}")
endforeach()

set(script "")
foreach(p RANGE ${last})
  math(EXPR n "${p} + 1")
  if(n LESS 10)
    set(n "0${n}")
  endif()
  set(name "${PREFIX}/part${n}")
  list(JOIN part_${p} ":" each)
  math(EXPR cost "${load_${p}} / 1000")
  string(APPEND script
    "add_test([=[${name}]=] [=[${TEST_EXE}]=] [=[--each-test-of=${each}]=] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=] COST ${cost}"
    " ENVIRONMENT QT_QPA_PLATFORM=offscreen SKIP_REGULAR_EXPRESSION [=[norv: every test skipped]=])\n")
endforeach()
file(WRITE "${OUT}" "${script}")
