# Thin wrapper around CMake. `make run` and `make test` install what a fresh Debian 12 machine lacks.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# Only the fuzz targets are built with clang; the rest of the tree is tested by the other builds.
FUZZ_TARGETS = $(notdir $(basename $(wildcard tests/fuzz/*_fuzz.cpp)))

DEPS = cmake g++ make pkg-config libsdl2-dev libepoxy-dev libimgui-dev libstb-dev \
       libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xfonts-base xdotool x11-utils \
       clang libclang-rt-14-dev \
       dpkg-dev file gzip man-db desktop-file-utils appstream lintian
ASSET_DEPS = python3 python3-pil fonts-noto-cjk
# The Windows version: the MinGW-w64 cross compiler, Wine to run its tests, a CJK font for the
# message boxes under Wine, zip for the package, NSIS for the installer, the GoogleTest sources and
# the PNG header the Windows build compiles itself. `make deps` installs them too, so CI tests it.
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
# used, so an Xvfb that `make deps` has just installed is found.
XVFB = $(shell command -v xvfb-run >/dev/null 2>&1 && echo "xvfb-run -a -s '-screen 0 1920x1080x24'")
TEST_ENV = LANG=C.UTF-8 SDL_AUDIODRIVER=dummy

# `make install` puts the game under PREFIX (DESTDIR is prepended, for staging); `make package`
# writes $(BUILD)/velmora_VERSION_ARCH.deb and checks it with lintian.
PREFIX ?= /usr/local

.PHONY: deps build run test bench clean assets fuzz asan-test install package \
        windows-deps windows windows-test windows-dist windows-shaders

deps: windows-deps
	$(call install_missing,$(DEPS))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/velmora

test: build
	cd $(BUILD) && $(TEST_ENV) $(XVFB) ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory windows-test
	$(MAKE) --no-print-directory asan-test
	$(MAKE) --no-print-directory fuzz

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/velmora_*.deb

# ---- The Windows version, cross-built with MinGW-w64 and tested under Wine.
windows-deps:
	$(call install_missing,$(WINDOWS_DEPS))

windows: windows-deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELMORA_LINUX_EXE=$(abspath $(BUILD))/velmora >/dev/null
	cmake --build $(WIN_BUILD) -j $(JOBS)

# A fresh Wine prefix for each run, made once before the tests; the Linux build is the reference the
# Windows runs are compared with. The tests' scratch folders go in one folder of the run, emptied
# afterwards: under Wine a file cannot be deleted while another test's game holds a link to it open.
windows-test: build windows
	@start=$$(date +%s); scratch=$(abspath $(WIN_BUILD))/scratch; rm -rf $$scratch && mkdir -p $$scratch && \
	tools/wine/prefix.sh $(WIN_BUILD)/wine && \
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

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer. Leaks that the
# system libraries keep for the life of the process (D-Bus, X11, Mesa) are not ours to fix.
asan-test: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@printf 'leak:libdbus-1.so\nleak:libubsan.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\n' \
	  >$(ASAN_BUILD)/lsan.supp
	cd $(ASAN_BUILD) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(abspath $(ASAN_BUILD))/lsan.supp \
	  $(XVFB) ctest --output-on-failure -j $(JOBS) -L unit

# Each libFuzzer target for a bounded time, starting from its corpus.
fuzz: deps
	@[ -n "$(FUZZ_TARGETS)" ] || { echo "no fuzz targets"; exit 0; }; \
	CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON >/dev/null && \
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for f in $(FUZZ_BUILD)/*_fuzz; do \
	  [ -x "$$f" ] || continue; name=$$(basename $$f _fuzz); \
	  work=$$(mktemp -d); cp -r tests/fuzz/$${name}_corpus/. $$work/ 2>/dev/null || true; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 $$work >$$work.log 2>&1 || { tail -n 40 $$work.log; exit 1; }; \
	  rm -rf $$work $$work.log; \
	done

# From the repository root, where the draw benchmark finds rom/; it draws through GL, under Xvfb when
# that is installed (without a display it says so in one line and skips).
bench: build
	@for b in $(BUILD)/*_bench; do [ -x "$$b" ] || continue; \
	  case $$b in *draw_bench) $(TEST_ENV) $(XVFB) $$b || exit 1;; *) $$b || exit 1;; esac; done

# Regenerates the committed textures and sounds of rom/.
assets:
	$(call install_missing,$(ASSET_DEPS))
	python3 tools/assets/make_assets.py

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
