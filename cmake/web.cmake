# The browser version: the portable game with the canvas, WebGL 2 (the GL backend on OpenGL ES 3.0),
# Web Audio and HTML panel backends, compiled to WebAssembly with Emscripten (emcmake, `make web`).
# It links to velmora.js and velmora.wasm with the rom/ tree and the map sources in velmora.data, and
# our own page beside them: Emscripten's HTML output is not used.

include(cmake/velmoraGame.cmake)

velmora_game(
  BACKEND_DIRS platform/web render/gl audio/web editor/web
  # The process entry goes into the game alone, as on Windows.
  BACKEND_EXCLUDE platform/web/webEntry.cpp
  # The desktop backends, and the Linux folders and signals a page has no use for: platform/web
  # answers those; the POSIX file calls work as they are on Emscripten's file system.
  OTHER_BACKENDS sdl headless win32 d3d11 xaudio2
  PORTABLE_EXCLUDE platform/posix/posixFolders.cpp platform/posix/posixSignals.cpp)
# The editor's control window is the page's HTML panel (editor/web/); until that folder has units the
# editor runs without its controls.
file(GLOB VELMORA_WEB_EDITOR CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/web/*.cpp)
if(NOT VELMORA_WEB_EDITOR)
  file(WRITE ${CMAKE_BINARY_DIR}/editorWindowNone.cpp
    "// The editor's control window where the page has none: the editor runs without its controls.\n"
    "#include \"editor/editor.h\"\n\nvoid EditorWindowProcessEvent(const void*) {}\n\nvoid EditorWindowDraw() {}\n")
  target_sources(velmora_backend PRIVATE ${CMAKE_BINARY_DIR}/editorWindowNone.cpp)
endif()
# The POSIX file calls take what Emscripten's C library lacks from one header of the web folder.
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/posix/posixFile.cpp PROPERTIES
  COMPILE_OPTIONS "-include;${CMAKE_SOURCE_DIR}/platform/web/webPosix.h")
# EM_ASM names its arguments $0, $1 ...
target_compile_options(velmora_backend PRIVATE -Wno-dollar-in-identifier-extension)
# The PNG writer is a single header; only its folder is borrowed from the host.
target_include_directories(velmora_backend SYSTEM PRIVATE /usr/include/stb)

# The game's main is called by the page's entry, which tells the page how a run ended that never
# reached its frames (platform/web/webEntry.cpp).
add_executable(velmora app/main.cpp platform/web/webEntry.cpp)
set_source_files_properties(app/main.cpp PROPERTIES COMPILE_DEFINITIONS main=VelmoraMain)
target_compile_options(velmora PRIVATE ${VELMORA_WARNINGS})
target_link_libraries(velmora PRIVATE velmora_core)
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")

# What the game reads from its working folder: rom/ without the Windows build's shaders, and data/.
set(VELMORA_WEB_PRELOAD
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/rom@/rom"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file *.cso"
  "SHELL:--exclude-file *.hlsl")
target_link_options(velmora PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  # main runs once the module and its files are loaded; the page has fetched the input files and set
  # the command line before it loads the module.
  -sINVOKE_RUN=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']"
  "-sEXPORTED_FUNCTIONS=['_main','_AudioWebPull']"
  -lidbfs.js
  # Every whole-file replacement of a kept file is stored to IndexedDB (platform/web/webFolders.cpp).
  -Wl,--wrap=rename
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/webFiles.js"
  ${VELMORA_WEB_PRELOAD})
# Linked again when the preloaded files change, so that velmora.data holds what rom/ and data/ hold.
file(GLOB_RECURSE VELMORA_WEB_PRELOADED CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/rom/* ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET velmora APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/web/webFiles.js ${VELMORA_WEB_PRELOADED})

# The page and its script beside the game.
file(GLOB VELMORA_WEB_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
  ${CMAKE_SOURCE_DIR}/web/*.css)
add_custom_target(velmora_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELMORA_WEB_PAGE} ${CMAKE_BINARY_DIR}
  DEPENDS ${VELMORA_WEB_PAGE}
  COMMENT "Copying the page" VERBATIM)
