# Fails when the installer's program holds a symbol of the game's application object: it is
# meant to link the framework library alone. Run as cmake -DNM=... -DPROGRAM=... -P this file.
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
# The log queue is the framework's: without it the listing proves nothing.
if(NOT symbols MATCHES "g_LogQueue")
  message(FATAL_ERROR "${PROGRAM} lists no g_LogQueue; are its symbols stripped?")
endif()
string(REGEX MATCHALL "[^\n]*(CGameApp|CADVPlaceholder|CActionGamePlaceholder|CInput::| g_App| g_Input| g_Settings| g_PadConfig| g_SoundDevice)[^\n]*"
       found "${symbols}")
if(found)
  list(JOIN found "\n" lines)
  message(FATAL_ERROR "${PROGRAM} links the application object:\n${lines}")
endif()
