# The two commands that matter: `make run` plays the game, `make test` runs every test.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan-ubsan

.PHONY: run test soak bench fuzz format deps build build-asan build-tsan autoplay package

deps:
	@./scripts/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)

# Only the suites that start threads, for ThreadSanitizer.
build-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)

run: build
	$(RELEASE)/app/ringtoss $(ARGS)

test: build build-asan build-tsan
	ctest --preset release -j $(JOBS)
	ctest --preset asan-ubsan -j $(JOBS) -LE no-asan
	ctest --preset tsan -j $(JOBS)

# Not part of `make test`: 1,000 kills, and every level for many seeds under the sanitizers.
soak: build build-asan
	@./scripts/soak.sh

# The Debian package of the release build: build/release/water-ring-toss_<version>_<arch>.deb
package: build
	cpack --preset release

bench: build
	@./scripts/run-benchmarks.sh $(RELEASE)

fuzz: deps
	@./scripts/run-fuzzers.sh

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
