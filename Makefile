# Herbaxis: `make run` builds and starts the program on the sample working folder;
# `make test` builds and runs every test.

BUILD ?= build
JOBS ?= 2
# qt6-svg-dev renders the vector pictures; libemf2svg-dev and libwmf-dev read EMF and WMF photos
# (libwmf draws nothing without the base fonts of fonts-urw-base35).
PACKAGES = cmake g++ make pkg-config qt6-base-dev qt6-image-formats-plugins qt6-svg-dev libemf2svg-dev libwmf-dev \
  fonts-urw-base35 libsqlite3-dev ccache
SAMPLE = sample-folder

.PHONY: all deps configure build run test sanitize bench fuzz reliability clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:" $$missing; \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing \
	      || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; }; \
	  else \
	    echo "Herbaxis needs these Debian packages. Install them with:"; \
	    echo "  sudo apt-get install -y" $$missing; \
	    exit 1; \
	  fi; \
	fi

# Extra CMake options, e.g. CMAKE_FLAGS="-DHERBAXIS_WERROR=ON -DHERBAXIS_HEADER_CHECK=ON" (as CI builds).
CMAKE_FLAGS ?=

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 \
	  || { cat $(BUILD).configure.log; exit 1; }

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The sample folder is copied once from the build; after that it is the user's, and never overwritten.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "herbaxis: no display (DISPLAY and WAYLAND_DISPLAY are unset): run it in a desktop session, or under xvfb-run."; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory build
	@if [ ! -e $(SAMPLE) ]; then cp -r $(BUILD)/sample-folder $(SAMPLE) && echo "Created the sample working folder $(SAMPLE)/"; fi
	cd $(SAMPLE) && "$(CURDIR)/$(BUILD)/herbaxis"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# The tests once more under the address and undefined-behaviour sanitizers (a separate build).
sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DHERBAXIS_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Speed on a generated large database (see bench/README.md): `make bench` on M, `make bench SIZE=L`
# on L, `ONLY=chart` for some operations. Each folder is generated once and reused; delete
# $(BUILD)/bench-$(SIZE) to generate it again.
SIZE ?= M
ONLY ?=
bench: build
	@if [ ! -e $(BUILD)/bench-$(SIZE)/Herbaxis.sqlite ]; then "$(BUILD)/herbaxis-gen" $(SIZE) $(BUILD)/bench-$(SIZE); fi
	"$(BUILD)/herbaxis-bench" $(BUILD)/bench-$(SIZE) --json $(BUILD)/bench-$(SIZE).json $(if $(ONLY),--only $(ONLY))

# Kill trials (tests/trials/): the program on a copy of the sample folder, killed TRIALS times at
# random moments while it edits; every acknowledged edit must survive and the file pass
# integrity_check. CI runs it with TRIALS=10.
TRIALS ?= 200
reliability: build
	"$(BUILD)/herbaxis-trials" "$(BUILD)/sample-folder" "$(BUILD)/trials-folder" --trials $(TRIALS)

# libFuzzer on every target in fuzz/ for FUZZ_SECONDS each (a separate clang build in build-fuzz/).
# New inputs go to build-fuzz/corpus/, crashes to build-fuzz/crashes/; the seeds in fuzz/corpus/
# are only read. CI runs it with FUZZ_SECONDS=5.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = filter typed database saved settings
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang: sudo apt-get install -y clang"; exit 1; }
	@[ -f build-fuzz/CMakeCache.txt ] || cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHERBAXIS_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS) --target fuzz_targets
	@mkdir -p build-fuzz/crashes
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t; \
	  echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_leaks=0 build-fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/$$t- build-fuzz/corpus/$$t fuzz/corpus/$$t \
	    2> build-fuzz/fuzz_$$t.log || { tail -40 build-fuzz/fuzz_$$t.log; exit 1; }; \
	  grep -E "stat::number_of_executed_units|stat::new_units_added" build-fuzz/fuzz_$$t.log | sed 's/^/  /'; \
	done

# Every build folder: the normal one, the sanitizer build and any other build-* folder.
clean:
	rm -rf $(BUILD) $(BUILD).configure.log build build-* build.configure.log
