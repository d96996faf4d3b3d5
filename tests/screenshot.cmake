# Headless screenshot: a short run drawn offscreen must write a PNG of its last frame.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${EXE} --headless --frames 30 --save-dir ${OUT}/save --screenshot ${OUT}/shot.png
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drakmoor exited with ${rc}: ${err}")
endif()
file(READ ${OUT}/shot.png head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${OUT}/shot.png is not a PNG")
endif()
