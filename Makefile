# The two commands a new user needs: `make run` and `make test`.
BUILD ?= build
TYPE ?= Release
JOBS ?= $(shell nproc)
# The sanitizer tree that `make test` also builds and runs, and the libFuzzer tree of `make fuzz`.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# The Windows tree of `make windows` (MinGW-w64), whose tests `make test` runs under Wine.
WIN_BUILD ?= build-windows
FUZZ_SECONDS ?= 60
# ON turns compiler warnings into errors in every tree; CI (.ci/run) sets it.
WERROR ?= OFF
# What `deps` installs (tools/install-deps.sh run|test) and whether the tests and benchmarks are
# configured: everything, except that `make run` needs and builds only the editor.
DEPS ?= test
TESTS ?= ON
run: DEPS = run
run: TESTS = OFF
# Any sanitizer report ends the test program with an error and so fails its test.
SANITIZER_ENV = ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1

.PHONY: deps configure build asan windows test run run-windows bench ime-check fuzz package format clean

deps:
	./tools/install-deps.sh $(DEPS)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DVARN_BUILD_TESTS=$(TESTS) -DVARN_WERROR=$(WERROR) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test built again with AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVARN_SANITIZE=ON -DVARN_WERROR=$(WERROR) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The core, varn-unit and the core tests cross-built for 64-bit Windows, and the release archive
# $(WIN_BUILD)/varn-unit-windows-x64.zip.
windows: deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DVARN_WERROR=$(WERROR) >/dev/null
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The tests of every tree, the fuzz targets' corpora included; the Windows tests under Wine,
# which must start (a tree's own prefix, made at the first run; a start in which Wine started
# nothing is made again by tools/wine-retry.sh, and said so). LABEL=core (or qt, x11, win32,
# package, fuzz) runs the tests of that label alone; every test has one, and a timeout.
LABEL ?=
CTEST = ctest --output-on-failure -j $(JOBS) $(if $(LABEL),-L '^$(LABEL)$$')
test: build asan windows
	cmake -DTREE=$(BUILD) -P tools/check_test_properties.cmake
	cmake -DTREE=$(WIN_BUILD) -P tools/check_test_properties.cmake
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen $(CTEST)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) $(CTEST)
	./tools/wine-run.sh $(WIN_BUILD)/wine-prefix $(WIN_BUILD)/src/varn-unit.exe --help >/dev/null
	cd $(WIN_BUILD) && $(CTEST)
	$(if $(LABEL),,./tests/same_output_test.sh $(BUILD) $(WIN_BUILD))

# The Windows editor under Wine on the present display, on a demo folder generated once inside the
# Windows tree, in a Japanese locale (Wine's menus and message boxes then have a Japanese font).
# It has a prefix of its own (made at its first run): the tests' prefix runs programs without a
# display and keeps its server a while after them, and a window shown through that server's
# desktop is shown nowhere.
run-windows: windows
	[ -d $(WIN_BUILD)/demo ] || (cd $(WIN_BUILD) && $(CURDIR)/tools/wine-run.sh wine-prefix tools/varn-demo.exe demo)
	cd $(WIN_BUILD)/demo && WINEPREFIX=$(abspath $(WIN_BUILD))/wine-desktop-prefix WINEDEBUG=-all \
		WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8 LC_ALL= wine ../src/varn-editor.exe

# The demo folder is generated once inside the build tree and kept between runs.
run: build
	@[ -f $(BUILD)/demo/KWCFG.DAT ] || $(BUILD)/tools/varn-demo $(BUILD)/demo
	cd $(BUILD)/demo && ../src/varn-editor

# The Windows tree's varn-unit under Wine against the Linux one as well, and the Windows editor
# under Wine (start-up and step) beside a bare Win32 window.
bench: build windows
	./bench/run.sh $(BUILD)
	./bench/run_windows.sh $(BUILD) $(WIN_BUILD)
	./bench/run_windows_editor.sh $(BUILD) $(WIN_BUILD)

# Japanese typed into the editor through a real fcitx5 with mozc on a private Xvfb display
# (tools/ime-check.sh); not part of `test`. mozc refuses root: as root it runs as the user
# imecheck (IME_CHECK_USER), which must exist.
ime-check: DEPS = ime
ime-check: build
	./tools/ime-check.sh $(BUILD)

# The Debian package of what `cmake --install` puts under /usr, left in $(BUILD) (packaging/).
package: build
	cd $(BUILD) && cpack -G DEB

# Runs every fuzz target for FUZZ_SECONDS (clang and libFuzzer).
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVARN_FUZZ=ON -DVARN_WERROR=$(WERROR) >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target varn_fuzz_targets
	./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
