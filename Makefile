# make test: set up, build every configuration, run every test.
# make look: build and run only the look tests; their pictures land in out/look/.
# make run:  set up, build the DLL and the host, play the default picture into out/demo.wav
#            and capture the editor into out/editor.png (and out/editor-menu.png).
SHELL := /bin/bash
# Only what a person reads: no directory lines from the builds' own makes.
MAKEFLAGS += --no-print-directory
ROOT  := $(abspath .)
WIN   := build/win32
NAT   := build/native
JOBS  ?= $(shell nproc)
export WINEPREFIX := $(ROOT)/.wine
export WINEDEBUG := -all
export WINEDLLOVERRIDES := mscoree,mshtml=

.PHONY: setup setup-fuzz build build-win32 build-native test test-native test-win32 test-win32-fuzz run fuzz look clean
FUZZ_SECONDS ?= 180

setup:
	@JOBS=$(JOBS) bash scripts/setup

# The fuzz targets' instrumented libraries too (make test, make fuzz).
setup-fuzz:
	@JOBS=$(JOBS) bash scripts/setup --fuzz

# $(call build,DIR[,TARGET]): the build's output goes to DIR/build.log, shown when it fails.
build = echo "make: building $(1)$(if $(2), ($(2)),) (log: $(1)/build.log)"; \
	cmake --build $(1) -j$(JOBS) $(if $(2),--target $(2),) >$(1)/build.log 2>&1 || \
	{ tail -n 40 $(1)/build.log; echo "make: the build of $(1) failed (whole log: $(1)/build.log)"; exit 1; }

$(WIN)/CMakeCache.txt: | setup
	@scripts/configure $(WIN) win32 >/dev/null

$(NAT)/CMakeCache.txt: | setup
	@scripts/configure $(NAT) native >/dev/null

build-win32: setup $(WIN)/CMakeCache.txt
	@$(call build,$(WIN))

build-native: setup $(NAT)/CMakeCache.txt
	@$(call build,$(NAT))

build: build-win32 build-native

test-native: build-native
	@ctest --test-dir $(NAT) --output-on-failure -j$(JOBS)

# One wineserver for the whole run; every Windows test under one virtual display.
# Wine's background services are started first with their output detached, so
# they don't hold ctest's pipes open.
# Serially: the tests share one display, one clipboard and one foreground window.
test-win32: build-win32
	@xvfb-run -a scripts/with-wine ctest --test-dir $(WIN) --output-on-failure

# The fuzz targets over their seeds and regression inputs plus 20 s each, side by side with
# the Windows tests (those run one at a time, the fuzzers take the other cores).
test-win32-fuzz: build-win32 setup-fuzz
	@JOBS=$(JOBS) scripts/fuzz build
	@scripts/fuzz check 20 > build/fuzz/check.txt 2>&1 & fuzz=$$!; \
	 xvfb-run -a scripts/with-wine ctest --test-dir $(WIN) --output-on-failure; win=$$?; \
	 wait $$fuzz; rc=$$?; cat build/fuzz/check.txt; \
	 echo "fuzz: $$(grep -c ' ok:' build/fuzz/check.txt) passed, $$(grep -c ' FAILED' build/fuzz/check.txt) failed"; \
	 [ $$win = 0 ] && [ $$rc = 0 ]

test: test-native test-win32-fuzz

# make fuzz [FUZZ_SECONDS=N]: every fuzz target for N seconds (default 180), side by side;
# corpora grow in build/fuzz/corpus/, findings land in build/fuzz/artifacts/.
fuzz: setup-fuzz
	@JOBS=$(JOBS) scripts/fuzz build
	@scripts/fuzz run $(FUZZ_SECONDS)

# Only what the demo needs (the DLL, the host, the default picture); the build's output goes
# to a log that is shown when the build fails.
run: setup $(WIN)/CMakeCache.txt
	@$(call build,$(WIN),pixtone-host)
	@xvfb-run -a scripts/with-wine scripts/run-demo $(WIN)

# The look tests alone: real windows on a virtual display, captured into out/look/.
look: setup $(WIN)/CMakeCache.txt
	@$(call build,$(WIN),test_look)
	@xvfb-run -a scripts/with-wine ctest --test-dir $(WIN) -R '^test_look$$' --output-on-failure; rc=$$?; \
	 echo "make look: the pictures are in $(ROOT)/out/look/"; exit $$rc

clean:
	rm -rf build out
