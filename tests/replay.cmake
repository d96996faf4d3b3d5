# A seeded run with a scripted craft must replay exactly: the same seed, save and input give the
# same state, instance for instance. The pinned dumps change only when play itself changes;
# DRAKMOOR_UPDATE_REPLAY=1 rewrites them.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/save)
file(WRITE ${OUT}/save/drakmoor100.ini "[savegame]\ntutdone1=1\ntutdone2=1\ntutdone3=1\ntutdone4=1\ntutdone5=1\n")
execute_process(COMMAND ${EXE} --headless --seed 7 --room ${ROOM} ${EXTRA} --frames ${FRAMES}
                        --save-dir ${OUT}/save --script ${DATA}/weave.script --state ${OUT}/state.json
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drakmoor exited with ${rc}: ${err}")
endif()
set(pinned ${DATA}/replay_${ROOM}.json)
if(DEFINED ENV{DRAKMOOR_UPDATE_REPLAY})
  file(COPY_FILE ${OUT}/state.json ${pinned})
  message(STATUS "rewrote ${pinned}")
  return()
endif()
# The clock is the one thing a run reads from outside.
file(READ ${OUT}/state.json now)
file(READ ${pinned} then)
string(JSON now REMOVE "${now}" globals datetime)
string(JSON then REMOVE "${then}" globals datetime)
if(NOT now STREQUAL then)
  message(FATAL_ERROR "the replay of ${ROOM} differs from ${pinned}: compare with ${OUT}/state.json")
endif()
