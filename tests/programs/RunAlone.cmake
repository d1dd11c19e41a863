# Read by ctest after the discovered tests.
foreach(name ActionWindowRun.ThreeRoundsToTheEnding ActionWindowRun.LivesLostToTheGameOverAndBackToTheStory)
  set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
endforeach()
