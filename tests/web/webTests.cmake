# The browser build's tests, run against build-web/ (its own build, `make web`) with the Linux game
# and pngdiff of this build as the reference. `make web-test` builds the page and runs them
# (VELMORA_WEB_TEST=1); an ordinary ctest skips them, as its build-web/ may be older than the tree.
if(Python3_FOUND AND GTest_FOUND)
  foreach(group replays quit_box pictures highscores focus editor_downloads)
    add_test(NAME web_${group}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/web_test.py ${group}
              --web-dir ${CMAKE_SOURCE_DIR}/build-web --linux-exe $<TARGET_FILE:velmora>
              --pngdiff $<TARGET_FILE:pngdiff> --source ${CMAKE_SOURCE_DIR})
    set_tests_properties(web_${group} PROPERTIES LABELS web TIMEOUT 900 SKIP_RETURN_CODE 77)
  endforeach()
endif()
