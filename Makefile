# The two first commands on a fresh machine: `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
KESTRUNE := build/dev/app/kestrune
# ccache (the presets' compiler launcher) shares results between checkouts at different paths.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
DEMO_CONTENT := build/dev/demo-content

.PHONY: all deps configure build run lua-api test test-dev test-release test-asan test-tsan test-arm64 run-fuzzers bench bench-build bench-table fuzz-smoke format clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake --preset dev > /dev/null

build: configure
	@cmake --build --preset dev -j $(JOBS)

run: build
	$(KESTRUNE) pack samples/demo $(DEMO_CONTENT)
	$(KESTRUNE) run --content $(DEMO_CONTENT) --headless --frames 120 --fixed-dt 0.016

# The Lua API reference in docs/lua-api, generated from the registrations; a test checks it is current.
lua-api: build
	$(KESTRUNE) api --luals docs/lua-api

test: test-dev test-release test-asan test-tsan

test-dev: build
	ctest --preset dev -j $(JOBS)

# The release build (KESTRUNE_DEVELOPMENT off) compiles the host with the console in it, and the demo
# runs without the console: its Lua commands are not registered and no console line appears.
RELEASE_DEMO := build/release/demo-content
test-release: deps
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS) --target kestrune
	@build/release/app/kestrune pack samples/demo $(RELEASE_DEMO) > /dev/null
	build/release/app/kestrune run --content $(RELEASE_DEMO) --headless --frames 120 --fixed-dt 0.016 > build/release/demo-run.txt
	@if grep -q "console commands" build/release/demo-run.txt; then echo "the console started in a release build"; exit 1; fi
	@echo "release build: the demo ran without the console"

# Sanitizer builds run the unit and integration tests, and the tests that use threads. The ASan build
# (clang) also builds the fuzz targets and runs each one briefly.
FUZZ_SECONDS ?= 5
test-asan: deps
	@cmake --preset asan-ubsan > /dev/null
	@cmake --build --preset asan-ubsan -j $(JOBS) --target tests_unit tests_integration fuzz_all
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan-ubsan -j $(JOBS) -L 'unit|integration'
	@$(MAKE) --no-print-directory run-fuzzers FUZZ_DIR=build/asan-ubsan/fuzz

test-tsan: deps
	@cmake --preset tsan > /dev/null
	@cmake --build --preset tsan -j $(JOBS) --target tests_threads
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest --preset tsan -j $(JOBS) -L threads

# The arm64 cross build with every test under qemu-aarch64 (not part of `make test`).
ARM64_SYSROOT := $(CURDIR)/build/arm64-sysroot
test-arm64:
	@scripts/install-deps.sh arm64
	@scripts/arm64-sysroot.sh $(ARM64_SYSROOT)
	@cmake --preset cross-arm64 > /dev/null
	@cmake --build --preset cross-arm64 -j $(JOBS)
	ctest --preset cross-arm64 -j $(JOBS)

# Each target starts from its seed corpus in fuzz/corpus/<target> (read only: new inputs go to a
# scratch folder) and reports the coverage edges it reached.
run-fuzzers:
	@for f in $(FUZZ_DIR)/fuzz_*; do \
	  [ -x "$$f" ] || continue; name=$$(basename $$f); seeds=fuzz/corpus/$$name; scratch=$$(mktemp -d); \
	  out=$$($$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_DIR)/ $$scratch \
	    $$([ -d $$seeds ] && echo $$seeds) 2>&1); rc=$$?; rm -rf $$scratch; \
	  edges=$$(echo "$$out" | grep -oE 'cov: [0-9]+' | tail -1 | cut -d' ' -f2); \
	  runs=$$(echo "$$out" | grep -E '^Done' | grep -oE '[0-9]+ runs'); \
	  printf '%-26s %6s edges  %s in $(FUZZ_SECONDS) s\n' $$name "$${edges:-?}" "$$runs"; \
	  [ $$rc -eq 0 ] || { echo "$$out" | grep -vE '^#[0-9]+' | tail -40; exit 1; }; \
	done

bench: bench-build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done
	@$(MAKE) --no-print-directory bench-table

bench-build:
	@scripts/install-deps.sh bench
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS)

# The host's figures beside their references (LOVE, bare LuaJIT, plain Asio, ...), in one run.
bench-table: bench-build
	@cmake --preset dev > /dev/null
	@cmake --build --preset dev -j $(JOBS) --target kestrune
	@python3 bench/compare.py --build build/release --dev-build build/dev

# A build whose libraries are all instrumented for coverage, each target run for FUZZ_SECONDS.
fuzz-smoke: deps
	@cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DKESTRUNE_BUILD_FUZZ=ON -DKESTRUNE_FUZZ_COVERAGE=ON -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCH=OFF > /dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	@$(MAKE) --no-print-directory run-fuzzers FUZZ_DIR=build/fuzz/fuzz FUZZ_SECONDS=10

format:
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build
