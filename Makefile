# make test: set up, build both configurations, run every test.
# make run:  set up, build, play the default picture into out/demo.wav.
SHELL := /bin/bash
ROOT  := $(abspath .)
WIN   := build/win32
NAT   := build/native
JOBS  ?= $(shell nproc)
export WINEPREFIX := $(ROOT)/.wine
export WINEDEBUG := -all
export WINEDLLOVERRIDES := mscoree,mshtml=

.PHONY: setup build build-win32 build-native test test-native test-win32 run clean

setup:
	@bash scripts/setup

$(WIN)/CMakeCache.txt: | setup
	@scripts/configure $(WIN) win32 >/dev/null

$(NAT)/CMakeCache.txt: | setup
	@scripts/configure $(NAT) native >/dev/null

build-win32: setup $(WIN)/CMakeCache.txt
	@cmake --build $(WIN) -j$(JOBS)

build-native: setup $(NAT)/CMakeCache.txt
	@cmake --build $(NAT) -j$(JOBS)

build: build-win32 build-native

test-native: build-native
	@ctest --test-dir $(NAT) --output-on-failure -j$(JOBS)

# One wineserver for the whole run; every Windows test under one virtual display.
# Wine's background services are started first with their output detached, so
# they don't hold ctest's pipes open.
# Serially: the tests share one display, one clipboard and one foreground window.
test-win32: build-win32
	@xvfb-run -a scripts/with-wine ctest --test-dir $(WIN) --output-on-failure

test: test-native test-win32

run: build-win32
	@if [ -x scripts/run-demo ]; then xvfb-run -a scripts/with-wine scripts/run-demo $(WIN); \
	 else echo "make run: the host and the synthesizer are not built yet (scripts/run-demo is missing)"; fi

clean:
	rm -rf build out
