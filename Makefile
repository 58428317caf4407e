# The three commands a newcomer needs: make play, make test, make bench.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
DATA_DIR   ?=
ARGS       ?=

.PHONY: all deps configure build play test bench fuzz screenshots clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# play builds the game quietly: build lines show only while something is being built.
play: configure
	@JOBS=$(JOBS) bash scripts/play.sh $(BUILD) $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

bench: build
	@bash scripts/bench.sh $(BUILD)

# libFuzzer harnesses of the game and the server, built with clang in build-fuzz (FUZZ_SECONDS
# each, default 60; FUZZ_ONLY="fuzz_http script" for some of them).
FUZZ_SECONDS ?= 60
FUZZ_ONLY    ?=
fuzz: deps
	@FUZZ_ONLY="$(FUZZ_ONLY)" bash scripts/fuzz.sh long $(CURDIR)/build-fuzz $(FUZZ_SECONDS)

screenshots: build
	@bash scripts/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD)
