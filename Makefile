# The two set-up commands: `make run` and `make test`. Both install what is
# missing first (apt-get as root; otherwise they print the line to run).
# `make install` installs the release build under PREFIX.

PACKAGES := cmake make g++ clang libclang-rt-14-dev pkg-config libncurses-dev ncurses-base \
            libgtest-dev libgmock-dev libbenchmark-dev tmux strace mandoc \
            libvterm-dev nlohmann-json3-dev \
            libansilove-dev libgd-dev zlib1g-dev libarchive-dev bash-completion ansilove \
            chromium nodejs npm
# Only `make bench` needs these: the players peers_bench.sh compares with.
BENCH_PACKAGES := asciinema ttyrec python3 bsdutils
RELEASE_DIR := build
TEST_DIR := build-test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
CMAKE_COMMON := -DCMAKE_CXX_COMPILER=clang++
# A build with nothing to do prints nothing: no directory or target lines.
BUILD_QUIET := -- --no-print-directory

.PHONY: run test build build-test deps bench-deps bench fuzz format clean install docs

# Opens the demo movie at once; in build/demo, "g" then Enter loads it again.
run: build
	@cd $(RELEASE_DIR)/demo && exec ../cellcine movie.cmv

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# Configures only when the tree is new or this Makefile changed; cmake --build
# configures again by itself when a CMakeLists.txt changes.
build: deps $(RELEASE_DIR)/.configured
	@cmake --build $(RELEASE_DIR) -j $(JOBS) $(BUILD_QUIET)

$(RELEASE_DIR)/.configured: Makefile
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TARGET_MESSAGES=OFF
	@touch $@

build-test: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCELLCINE_WERROR=ON \
	      -DCELLCINE_SANITIZE=ON -DCELLCINE_TESTS=ON -DCELLCINE_FUZZ=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

install: build
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX)

# Benchmarks are built without sanitizers, in their own tree.
bench: deps bench-deps
	cmake -S . -B build-bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DCELLCINE_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench --target bench-all

# The README's picture: the demo movie as an animated GIF, drawn by our own
# cmvtool. Frames under 2/100 s give way to the next, as browsers expect.
# And the demo as a web page that plays it.
docs: build
	mkdir -p docs
	$(RELEASE_DIR)/cmvtool export --gif --min-delay 2 $(RELEASE_DIR)/demo/movie.cmv -o docs/demo.gif
	$(RELEASE_DIR)/cmvtool export --html --title "cellcine demo" $(RELEASE_DIR)/demo/movie.cmv -o docs/demo.html

# install-missing PACKAGES: installs those not installed (apt-get as root),
# or prints the line to run. npm counts as present when some installed
# package (a nodejs that bundles it) already provides the command; Debian's
# npm conflicts with such a nodejs.
define install-missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' && continue; \
	  [ $$p = npm ] && command -v npm >/dev/null && continue; \
	  missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

bench-deps:
	$(call install-missing,$(BENCH_PACKAGES))

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(RELEASE_DIR) $(TEST_DIR) build-bench
