# Headless start-up: 120 frames with a fresh save directory must exit 0 and write the state.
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
