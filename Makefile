# The two set-up commands: `make run` and `make test`. Both install what is
# missing first (apt-get as root; otherwise they print the line to run).

PACKAGES := cmake make clang libclang-rt-14-dev pkg-config libncurses-dev ncurses-base \
            libgtest-dev libgmock-dev libbenchmark-dev tmux \
            libansilove-dev libgd-dev
RELEASE_DIR := build
TEST_DIR := build-test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_COMMON := -DCMAKE_CXX_COMPILER=clang++

.PHONY: run test build build-test deps bench docs fuzz format clean

run: build
	cd $(RELEASE_DIR)/demo 2>/dev/null && exec ../cellcine || exec $(RELEASE_DIR)/cellcine

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	      -DCELLCINE_SANITIZE=ON -DCELLCINE_TESTS=ON -DCELLCINE_FUZZ=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

# Benchmarks are built without sanitizers, in their own tree.
bench: deps
	cmake -S . -B build-bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DCELLCINE_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench --target bench-all

# The README's picture: the demo movie as an animated GIF, drawn by our own
# cmvtool. Frames under 2/100 s give way to the next, as browsers expect.
docs: build
	mkdir -p docs
	$(RELEASE_DIR)/cmvtool export --gif --min-delay 2 $(RELEASE_DIR)/demo/movie.cmv -o docs/demo.gif

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(RELEASE_DIR) $(TEST_DIR) build-bench
