# The two commands of the README: `make run` and `make test`.
JOBS      ?= $(shell nproc)
RELEASE   := build/release
TESTBUILD := build/test
TSANBUILD := build/tsan
# The test programs with threaded tests: the tick thread, the audio output, the store's
# checkpointer, the radar and the gun clocks.
THREADED  := engine_core_tests engine_audio_tests platform_prefs_tests game_level_tests game_weapons_tests
CMAKE_GEN := -G Ninja
WERROR    := $(if $(CI),ON,OFF)

.PHONY: run test test-tsan deps build build-test bench clean

deps:
	@scripts/install-deps

$(RELEASE)/build.ninja: | deps
	cmake -S . -B $(RELEASE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUS_TESTS=OFF -DUS_WERROR=$(WERROR)

build: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	@scripts/run-game $(RELEASE)/app/undead-sweep $(ARGS)

$(TESTBUILD)/build.ninja: | deps
	cmake -S . -B $(TESTBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DUS_SANITIZE=ON -DUS_BENCH=OFF -DUS_WERROR=$(WERROR)

build-test: deps $(TESTBUILD)/build.ninja
	cmake --build $(TESTBUILD) -j $(JOBS)

test: build-test
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

$(TSANBUILD)/build.ninja: | deps
	cmake -S . -B $(TSANBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DUS_TSAN=ON -DUS_BENCH=OFF -DUS_WERROR=$(WERROR)

# The threaded tests again, under ThreadSanitizer (a build folder of its own).
test-tsan: deps $(TSANBUILD)/build.ninja
	cmake --build $(TSANBUILD) -j $(JOBS) --target $(THREADED)
	cd $(TSANBUILD) && ctest -L threaded --output-on-failure -j $(JOBS)

bench: build
	@for b in $(RELEASE)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
