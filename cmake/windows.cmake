# The Windows build: the portable game with the Win32, Direct3D 11, XAudio2 and XInput backends,
# cross-built with MinGW-w64 (cmake/mingw-w64.cmake) and linked statically, tested under Wine.

# MinGW's own printf family, so %zu and the float formats read as they do with glibc.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE __USE_MINGW_ANSI_STDIO=1)
# No MinGW runtime DLLs beside the .exe: libgcc, libstdc++ and winpthread go in statically.
add_link_options(-static -static-libgcc -static-libstdc++)

# The portable game, as on Linux, and the Windows backends.
include(cmake/velmoraGame.cmake)
velmora_game(
  BACKEND_DIRS platform/win32 render/d3d11 audio/xaudio2 editor/win32
  # The process entry goes into the game alone; the test programs have GoogleTest's.
  BACKEND_EXCLUDE platform/win32/win32Entry.cpp
  # The PNG writer is the GL backend's but portable: screenshots of both renderers go through it.
  BACKEND_EXTRA render/gl/glPng.cpp
  # The SDL, OpenGL and POSIX backends stay on Linux, the browser's in its page.
  OTHER_BACKENDS sdl gl headless posix web)
# The PNG writer is a single header; only its folder is borrowed from the host, not its libraries.
target_include_directories(velmora_backend SYSTEM PRIVATE ${VELMORA_STB_DIR})
target_link_libraries(velmora_backend PUBLIC d3d11 dxgi d3dcompiler xinput1_4 ole32 winmm uuid user32 gdi32 shell32)

# The game's paths are UTF-8: every fopen goes to the wide one (platform/win32/win32Fopen.cpp).
target_link_options(velmora_core INTERFACE -Wl,--wrap=fopen)

# The resources of the game's .exe: the icon (tools/windows/velmora.ico, `make windows-icon`), the
# version and the manifest, compiled by the MinGW resource compiler.
enable_language(RC)
# As `velmora --version` prints it.
set(VELMORA_WINDOWS_VERSION 1.0)
set(VELMORA_WINDOWS_VERSION_QUAD ${VELMORA_WINDOWS_VERSION}.0.0)
string(REPLACE "." "," VELMORA_WINDOWS_VERSION_COMMAS ${VELMORA_WINDOWS_VERSION_QUAD})
set(VELMORA_WINDOWS_ICON ${CMAKE_SOURCE_DIR}/tools/windows/velmora.ico)
set(VELMORA_WINDOWS_MANIFEST ${CMAKE_BINARY_DIR}/velmora.manifest)
configure_file(tools/windows/velmora.manifest.in ${VELMORA_WINDOWS_MANIFEST} @ONLY)
configure_file(tools/windows/velmora.rc.in ${CMAKE_BINARY_DIR}/velmora.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/velmora.rc PROPERTIES
  OBJECT_DEPENDS "${VELMORA_WINDOWS_ICON};${VELMORA_WINDOWS_MANIFEST}")

# The game's main is called by the Windows entry, which takes the arguments as UTF-16 from
# GetCommandLineW (platform/win32/win32Entry.cpp).
add_executable(velmora app/main.cpp platform/win32/win32Entry.cpp ${CMAKE_BINARY_DIR}/velmora.rc)
set_source_files_properties(app/main.cpp PROPERTIES COMPILE_DEFINITIONS main=VelmoraMain)
target_compile_options(velmora PRIVATE ${VELMORA_WARNINGS})
target_link_libraries(velmora PRIVATE velmora_core)
# A window program, so a double-click opens no console; started from a console, it writes --help and
# its errors there (platform/win32/win32Console.cpp).
target_link_options(velmora PRIVATE -mwindows)
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

file(GLOB ROMCHECK_SOURCES CONFIGURE_DEPENDS tools/romcheck/*.cpp)
if(ROMCHECK_SOURCES)
  add_executable(romcheck ${ROMCHECK_SOURCES})
  target_link_libraries(romcheck PRIVATE velmora_core)
  set_target_properties(romcheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# Our shader compiler: D3DCompile on the HLSL sources, run under Wine by `make windows-shaders`.
add_executable(shadercompile tools/shadercompile/shadercompile.cpp)
target_link_libraries(shadercompile PRIVATE d3dcompiler)
set_target_properties(shadercompile PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# ---- Tests, run under Wine through tools/wine/run.sh (CTest puts it in front of every test program).
enable_testing()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine/run.sh)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The portable unit tests. The GL picture, the SDL sound device and the Linux end-to-end runs have
# their Windows counterparts in tests/windows/.
file(GLOB VELMORA_TESTS CONFIGURE_DEPENDS tests/*_test.cpp)
# Linux only: gl_test draws through SDL and OpenGL; e2e_test drives the SDL window with X tools and
# POSIX signals; install_test and package_test check `make install` and the .deb. trace_test.sh and
# screenshot_test.sh compare the Windows runs and pictures with the Linux build's.
list(FILTER VELMORA_TESTS EXCLUDE REGEX "/(gl|e2e|install|package)_test\\.cpp$")
foreach(test_source ${VELMORA_TESTS})
  get_filename_component(test_name ${test_source} NAME_WE)
  add_executable(${test_name} ${test_source})
  target_compile_options(${test_name} PRIVATE ${VELMORA_WARNINGS}
    -include ${CMAKE_SOURCE_DIR}/tests/windows/posix_shim.h)
  target_compile_definitions(${test_name} PRIVATE
    VELMORA_EXE="$<TARGET_FILE:velmora>" VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # tests/windows/include stands in for the POSIX headers the test support includes.
  target_include_directories(${test_name} SYSTEM PRIVATE ${VELMORA_STB_DIR} ${CMAKE_SOURCE_DIR}/tests/windows/include)
  target_link_libraries(${test_name} PRIVATE velmora_core gtest gtest_main)
  add_test(NAME win_${test_name} COMMAND ${test_name} ${${test_name}_FILTER} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(win_${test_name} PROPERTIES LABELS windows TIMEOUT 300)
endforeach()

# The Windows backends tested from inside the process (tests/windows/win32_test.cpp).
# With the game's resources, so that its windows are made as the game's are (icon, DPI awareness).
add_executable(win32_test tests/windows/win32_test.cpp ${CMAKE_BINARY_DIR}/velmora.rc)
target_compile_options(win32_test PRIVATE ${VELMORA_WARNINGS})
target_link_libraries(win32_test PRIVATE velmora_core gtest gtest_main version)
target_compile_definitions(win32_test PRIVATE VELMORA_EXE="$<TARGET_FILE:velmora>"
  VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_include_directories(win32_test SYSTEM PRIVATE ${VELMORA_STB_DIR})
add_dependencies(win32_test velmora)
add_test(NAME win_win32_test COMMAND win32_test WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(win_win32_test PROPERTIES LABELS windows TIMEOUT 300)

# End-to-end: the .exe under Wine against the Linux build given by VELMORA_LINUX_EXE.
set(VELMORA_LINUX_EXE "${CMAKE_SOURCE_DIR}/build/velmora" CACHE FILEPATH "The Linux build to compare the Windows one with")
file(GLOB VELMORA_WIN_E2E CONFIGURE_DEPENDS tests/windows/*_test.sh)
foreach(script ${VELMORA_WIN_E2E})
  get_filename_component(script_name ${script} NAME_WE)
  add_test(NAME win_${script_name}
    COMMAND bash ${script} $<TARGET_FILE:velmora> ${VELMORA_LINUX_EXE} ${CMAKE_SOURCE_DIR}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(win_${script_name} PROPERTIES LABELS windows TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()
# Real windows share the one X display and its keyboard: those runs go one at a time.
foreach(windowed screenshot_test quit_test msgbox_keys_test shell_test unicode_test)
  if(TEST win_${windowed})
    set_tests_properties(win_${windowed} PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()

# The picture comparer of the screenshot test.
add_executable(pngdiff tests/windows/pngdiff.cpp)
target_include_directories(pngdiff SYSTEM PRIVATE ${VELMORA_STB_DIR})
set_target_properties(pngdiff PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The desktop grabber, for looking at the control window and the message boxes under Wine.
add_executable(screengrab tests/windows/screengrab.cpp)
target_include_directories(screengrab SYSTEM PRIVATE ${VELMORA_STB_DIR})
target_link_libraries(screengrab PRIVATE gdi32 user32)
set_target_properties(screengrab PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# ---- The fullscreen test (tests/windows/fullscreen_test.sh) shows a real window and presses F11 on
# the one X display, as screenshot_test and quit_test do: it runs alone as well. The other scripts the
# glob above registers (folders_test, mapsave_test) run headless beside the rest.
if(TEST win_fullscreen_test)
  set_tests_properties(win_fullscreen_test PROPERTIES RUN_SERIAL TRUE)
endif()

# Questions about the game's windows from outside (size, brush, icon, DPI, what the screen shows).
add_executable(winprobe tests/windows/winprobe.cpp)
target_link_libraries(winprobe PRIVATE gdi32 user32)
set_target_properties(winprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
