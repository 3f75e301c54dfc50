# The browser's draw benchmark (bench/webDrawBench.cpp) beside the game in build-web/: built only when
# asked for (bench/web_bench.py builds the target), with the game's units, the rom/ tree and a page
# of its own. Kept out of the served folder's figures by its name.
add_executable(web_draw_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/webDrawBench.cpp)
target_compile_options(web_draw_bench PRIVATE ${VELMORA_WARNINGS})
target_link_libraries(web_draw_bench PRIVATE velmora_core)
set_target_properties(web_draw_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
target_link_options(web_draw_bench PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']" -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/rom@/rom" "SHELL:--exclude-file *.cso" "SHELL:--exclude-file *.hlsl")
# The page's file calls the game's units make (IndexedDB folders) live in its pre-js.
if(EXISTS ${CMAKE_SOURCE_DIR}/platform/web/webFiles.js)
  target_link_options(web_draw_bench PRIVATE "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/webFiles.js")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/web_draw_bench.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bench/web_draw_bench.html ${CMAKE_BINARY_DIR}/web_draw_bench.html
  DEPENDS ${CMAKE_SOURCE_DIR}/bench/web_draw_bench.html VERBATIM)
add_custom_target(web_draw_bench_page DEPENDS ${CMAKE_BINARY_DIR}/web_draw_bench.html)
add_dependencies(web_draw_bench web_draw_bench_page)
