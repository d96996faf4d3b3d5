# The program from the outside: a headless start-up writes its state; a bad script line is an
# error that names its line.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${EXE} --headless --frames 120 --save-dir ${OUT}/save --state ${OUT}/state.json
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drakmoor exited with ${rc}")
endif()
file(READ ${OUT}/state.json state)
string(JSON frame GET "${state}" frame)
if(NOT frame EQUAL 120)
  message(FATAL_ERROR "state holds frame ${frame}, not 120")
endif()
string(JSON cash GET "${state}" globals cash)
if(NOT cash EQUAL 25000)
  message(FATAL_ERROR "a fresh start holds ${cash} credits, not 25000")
endif()
if(NOT EXISTS ${OUT}/save/drakmoor.log)
  message(FATAL_ERROR "no log beside the save")
endif()

file(WRITE ${OUT}/bad.script "10 down 100 100\n20 jump\n")
execute_process(COMMAND ${EXE} --headless --frames 30 --save-dir ${OUT}/save --script ${OUT}/bad.script
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "bad.script:2:")
  message(FATAL_ERROR "a bad script line was not reported with its line: ${rc} ${err}")
endif()
