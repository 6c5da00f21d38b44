# Conveniences over CMake; a plain `cmake -S . -B build && cmake --build build` builds everything too.
JOBS      ?= $(shell nproc)
BUILD     ?= build
PREFIX    ?= /usr/local
CMAKE_GEN := -G Ninja

.PHONY: all deps deps-main-job configure build test run install translations asan tsan fuzz clean screenshots format format-check

all: build

deps:
	@bash scripts/install-deps

deps-main-job:
	@bash scripts/install-deps --main-job

# Everything, tests and benchmarks included, whatever `make run` configured before.
configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRINTER_MAIN_JOB_ONLY=OFF \
	  -DPRINTER_BUILD_TESTS=ON -DPRINTER_BUILD_BENCH=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The main job installs and builds only Glyphcast and what it links. A build folder that has no
# configuration yet gets the main job's alone; one that has the whole tree's keeps it.
run: deps-main-job
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPRINTER_MAIN_JOB_ONLY=ON -DPRINTER_BUILD_TESTS=OFF -DPRINTER_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target glyphcast
	@bash scripts/run-main

# The programs, the barcode library with its headers and pkg-config file, Skiffpane's translations and
# the documentation, below PREFIX (bin/, lib/, include/, share/).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Skiffpane's .ts files brought in step with the texts of its screens and C++ by Qt's lupdate.
translations: configure
	@cmake --build $(BUILD) --target skiffpane_lupdate

# A PNG of every upgrade screen in every shipped language at both display sizes, made by the screen
# tests as the upgrader simulator walks through an upgrade: $(BUILD)/screenshots/SIZE/LANGUAGE/.
screenshots: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -R 'EveryScreenTest'
	@echo "screenshots in $(BUILD)/screenshots"

# The test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPRINTER_BUILD_BENCH=OFF \
	  -DPRINTER_SANITIZE=address,undefined >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE 'netns|nosan'

# The threading tests built with ThreadSanitizer.
tsan: deps
	@cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPRINTER_BUILD_BENCH=OFF \
	  -DPRINTER_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L tsan

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz

# Every libFuzzer target, run over a copy of its seed corpus for FUZZ_SECONDS each.
FUZZ_SECONDS ?= 20
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPRINTER_BUILD_FUZZ=ON -DPRINTER_BUILD_TESTS=OFF -DPRINTER_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@bash scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Every C++ source and header of ours in the house style (.clang-format); format-check changes nothing and
# fails on a file that format would change. Both fail when they find nothing to check (outside a git
# checkout, say), so that a check of nothing never passes.
FORMATTED = files=$$(git ls-files '*.cpp' '*.h') && [ -n "$$files" ] \
	|| { echo "format: no C++ files found (is this a git checkout?)" >&2; exit 1; }; echo "$$files"
format: deps
	@$(FORMATTED) | xargs clang-format -i

format-check: deps
	@$(FORMATTED) | xargs clang-format --dry-run -Werror
