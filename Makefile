# Thin wrapper around CMake. `make run` and `make test` install what a fresh Debian 12 machine lacks.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# Only the fuzz targets are built with clang; the rest of the tree is tested by the other builds.
FUZZ_TARGETS = $(notdir $(basename $(wildcard tests/fuzz/*_fuzz.cpp)))

# What building and playing needs, and all that `make run` installs: the compiler, the libraries
# the game links, and the X bitmap fonts its message boxes are drawn with.
RUN_DEPS = cmake g++ make pkg-config libsdl2-dev libepoxy-dev libimgui-dev libstb-dev xfonts-base
# What the tests add: GoogleTest and Google Benchmark, Xvfb and the X tools the window tests drive it
# with, python3 for the include-graph check, clang for the fuzzers, the packaging tools and
# mmdebstrap, which makes the fresh root the .deb is tried in.
PACKAGE_DEPS = dpkg-dev file gzip man-db desktop-file-utils appstream lintian mmdebstrap xvfb xauth
TEST_DEPS = libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth xdotool x11-utils \
       clang libclang-rt-14-dev $(PACKAGE_DEPS)
ASSET_DEPS = python3 python3-pil fonts-noto-cjk
# The Windows version: the MinGW-w64 cross compiler, Wine to run its tests, a CJK font for the
# message boxes under Wine, zip for the package, NSIS for the installer, the GoogleTest sources and
# the PNG header the Windows build compiles itself. `make test-deps` installs them too, so CI tests it.
WINDOWS_DEPS = g++-mingw-w64-x86-64-posix wine wine64 fonts-noto-cjk zip libgtest-dev libstb-dev cmake make xvfb xauth xdotool nsis
WIN_BUILD ?= build-win

# Installs the Debian packages named in $(1) that are missing: as root directly, else through sudo.
# Without either it says in one line what to run, and stops.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; done; \
	[ -n "$$missing" ] || exit 0; \
	if [ "$$(id -u)" = 0 ]; then sudo=""; \
	elif command -v sudo >/dev/null 2>&1; then sudo=sudo; \
	else echo "Missing packages:$$missing; installing them needs root: run 'su -c \"apt-get update && apt-get install --no-install-recommends$$missing\"' (or ask your administrator), then this again." >&2; exit 1; fi; \
	echo "Installing missing packages:$$missing"; \
	$$sudo apt-get update -qq && $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing
endef

# Tests that need a display run under Xvfb; SDL's sound goes to its silent dummy driver. Expanded when
# used, so an Xvfb that `make deps` has just installed is found. -noreset keeps the server from starting
# itself over whenever its last client leaves, which turns away a test's window that comes meanwhile.
XVFB = $(shell command -v xvfb-run >/dev/null 2>&1 && echo "xvfb-run -a -s '-screen 0 1920x1080x24 -noreset'")
TEST_ENV = LANG=C.UTF-8 SDL_AUDIODRIVER=dummy

# `make install` puts the game under PREFIX (DESTDIR is prepended, for staging); `make package`
# writes $(BUILD)/velmora_VERSION_ARCH.deb and checks it with lintian.
PREFIX ?= /usr/local

.PHONY: deps test-deps build run test linux-test web-test bench clean assets fuzz asan-test install package package-deps package-test \
        windows-deps windows windows-test windows-dist windows-shaders windows-installer windows-icon

# `make deps` installs what `make run` needs; `make test-deps` everything `make test` needs, Wine and
# MinGW included, asked for in one list.
deps:
	$(call install_missing,$(RUN_DEPS))

test-deps:
	$(call install_missing,$(sort $(RUN_DEPS) $(TEST_DEPS) $(WINDOWS_DEPS) $(WEB_DEPS)))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Only the game itself: playing needs no test programs.
run: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target velmora
	./$(BUILD)/velmora

# Every stage runs, whatever an earlier one did; the run fails at the end, naming the stages that failed.
TEST_STAGES = linux-test windows-test web-test asan-test fuzz package-test
test: test-deps
	@start=$$(date +%s); failed=""; \
	for stage in $(TEST_STAGES); do \
	  echo "==== make $$stage"; \
	  $(MAKE) --no-print-directory $$stage || failed="$$failed $$stage"; \
	done; \
	echo "make test took $$(( $$(date +%s) - start )) s"; \
	if [ -n "$$failed" ]; then echo "make test: these stages failed:$$failed" >&2; exit 1; fi; \
	echo "make test: every stage passed"

linux-test: build
	cd $(BUILD) && $(TEST_ENV) $(XVFB) ctest --output-on-failure -j $(JOBS)

# The browser build in headless Chromium, against this Linux build: `make web` first, then the tests
# labelled web, which an ordinary ctest skips.
web-test: build web
	cd $(BUILD) && VELMORA_WEB_TEST=1 VELMORA_WEB_DIR=$(abspath $(WEB_BUILD)) $(TEST_ENV) $(XVFB) \
	  ctest --output-on-failure -j $(JOBS) -L web

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package-deps:
	$(call install_missing,$(PACKAGE_DEPS))

package: package-deps build
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/velmora_*.deb

# The .deb as a new player meets it: installed with apt-get into a fresh minimal Debian root and
# started windowed under Xvfb to its title screen.
package-test: package
	tests/package/freshRoot.sh $(BUILD)/velmora_$(shell sed -n 's/^set(VELMORA_VERSION \(.*\))/\1/p' CMakeLists.txt)_amd64.deb $(BUILD)

# ---- The Windows version, cross-built with MinGW-w64 and tested under Wine.
windows-deps:
	$(call install_missing,$(WINDOWS_DEPS))

windows: windows-deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELMORA_LINUX_EXE=$(abspath $(BUILD))/velmora >/dev/null
	cmake --build $(WIN_BUILD) -j $(JOBS)

# A fresh Wine prefix for each run, made once before the tests, and its server started before the
# tests start their programs side by side (it ends 30 s after the last one); the Linux build is the reference the
# Windows runs are compared with. The tests' scratch folders go in one folder of the run, emptied
# afterwards: under Wine a file cannot be deleted while another test's game holds a link to it open.
windows-test: build windows
	@start=$$(date +%s); scratch=$(abspath $(WIN_BUILD))/scratch; rm -rf $$scratch && mkdir -p $$scratch && \
	tools/wine/prefix.sh $(WIN_BUILD)/wine && \
	{ WINEPREFIX=$(abspath $(WIN_BUILD))/wine wineserver -p30 || true; } && \
	cd $(WIN_BUILD) && TMPDIR=$$scratch WINEPREFIX=$(abspath $(WIN_BUILD))/wine $(TEST_ENV) $(XVFB) \
	  ctest --output-on-failure -j $(JOBS) -L windows; \
	status=$$?; [ $$status -ne 0 ] || rm -rf $$scratch; \
	echo "Windows tests took $$(( $$(date +%s) - start )) s"; exit $$status

# The compiled shaders, rebuilt byte for byte from the HLSL sources by our D3DCompile tool under Wine.
windows-shaders: windows
	tools/wine/run.sh $(WIN_BUILD)/shadercompile.exe rom/shader.hlsl VSMain vs_4_0 rom/shaderVS.cso
	tools/wine/run.sh $(WIN_BUILD)/shadercompile.exe rom/shader.hlsl PSMain ps_4_0 rom/shaderPS.cso

# The Windows installer, $(WIN_BUILD)/velmora-setup.exe: per-user, with a Start-menu shortcut and an
# uninstaller; /S for a silent install or uninstall.
windows-installer: windows
	tools/windows/installer.sh $(WIN_BUILD) $(WIN_BUILD)

# The .ico of the Windows resources, from the asset tools' icon art; committed like the other assets.
windows-icon:
	python3 tools/windows/make_ico.py tools/windows/velmora.ico

# Unpack, double-click, play: the .exe, rom/ and a short read-me.
windows-dist: windows
	tools/windows/dist.sh $(WIN_BUILD) $(WIN_BUILD)

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer; tests/lsan.supp says
# which leaks of the system libraries are left alone.
asan-test: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(abspath tests/lsan.supp) \
	  $(XVFB) ctest --output-on-failure -j $(JOBS) -L unit

# Each libFuzzer target for a bounded time, starting from its corpus. The working corpus is named
# relative to the repository root, as someone running a fuzzer by hand names it.
fuzz: test-deps
	@[ -n "$(FUZZ_TARGETS)" ] || { echo "no fuzz targets"; exit 0; }; \
	CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON >/dev/null && \
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for f in $(FUZZ_BUILD)/*_fuzz; do \
	  [ -x "$$f" ] || continue; name=$$(basename $$f _fuzz); \
	  work=$(FUZZ_BUILD)/corpus-$$name; rm -rf $$work; mkdir -p $$work; \
	  cp -r tests/fuzz/$${name}_corpus/. $$work/ 2>/dev/null || true; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 -artifact_prefix=$$work.artifact- $$work >$$work.log 2>&1 || { tail -n 40 $$work.log; exit 1; }; \
	  rm -rf $$work $$work.log $$work.artifact-*; \
	done

# From the repository root, where the draw benchmark finds rom/; it draws through GL, under Xvfb when
# that is installed (without a display it says so in one line and skips).
# The frame benchmarks run twice: as this machine draws, and on one core with the software renderer
# filling with one thread, where a frame's pixels cost the most.
bench: build
	@for b in $(BUILD)/*_bench; do [ -x "$$b" ] || continue; \
	  case $$b in *draw_bench) $(TEST_ENV) $(XVFB) $$b || exit 1; \
	    echo "$$b on one core, the software renderer filling with one thread:"; \
	    LP_NUM_THREADS=1 $(TEST_ENV) taskset -c $$(( $$(nproc) - 1 )) $(XVFB) $$b \
	      --benchmark_filter='Draw(FillFloor|FullWell|LateGame|EmptyFrame)' || exit 1;; \
	  *) $$b || exit 1;; esac; done

# Regenerates the committed textures and sounds of rom/.
assets:
	$(call install_missing,$(ASSET_DEPS))
	python3 tools/assets/make_assets.py

# ---- The browser version: build-web/ holds index.html, velmora.js, velmora.wasm and velmora.data, a
# static folder any web server can serve. Emscripten's optimiser needs Debian's node modules first on
# its path, whichever node runs it.
WEB_BUILD ?= build-web
WEB_DEPS = emscripten chromium cmake make python3
WEB_PORT ?= 8000
WEB_ENV = NODE_PATH=/usr/share/nodejs
.PHONY: web-deps web web-run web-bench

web-deps:
	$(call install_missing,$(WEB_DEPS))

web: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page's download size and its frame cost in Chromium against the Linux build's, in one run.
web-bench: build web
	$(TEST_ENV) python3 bench/web_bench.py --build $(BUILD) --web-build $(WEB_BUILD)

# Serves build-web/ on this machine only, until interrupted.
web-run: web
	@echo "Velmora is served at http://127.0.0.1:$(WEB_PORT)/index.html (Ctrl-C stops it)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD) $(WEB_BUILD)
