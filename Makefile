# Two commands do everything on a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the app on its demo store
#   (make run-standin: the app as a new user, against the stand-in service)
#   make test  installs, builds, runs every test, ends with "N passed, N failed"
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure page native build run run-standin test bench fuzz install clean

all: build

deps:
	@scripts/deps

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(RELEASE_SETTINGS) >/dev/null

# The page folder $(BUILD)/page alone; the app's build makes it too.
page: configure
	cmake --build $(BUILD) --target pf_page

# Release builds name the service and update host, e.g.
#   make BUILD=build-release SERVICE_URL=https://… UPDATE_ENDPOINT=https://… UPDATER_PUBKEY=…
# Without them the build talks to the test stand-ins on 127.0.0.1.
RELEASE_SETTINGS = $(foreach v,SERVICE_URL UPDATE_ENDPOINT UPDATER_PUBKEY,$(if $($(v)),-D$(v)=$($(v))))

native: configure
	cmake --build $(BUILD) -j $(JOBS)

build: deps native

# Self-test mode: the page keeps its accounts in memory and shows the demo store.
run: build
	PEVEX_SELFTEST=1 $(BUILD)/pennyfold

# A new user's road against the stand-in service (test builds only).
run-standin: build
	BUILD=$(BUILD) scripts/run-standin

test: build
	@scripts/test-all

# The app, its .desktop entry and its icons (PREFIX=/usr/local by default).
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

bench: build
	@scripts/bench

# Each fuzz target for FUZZ_SECONDS (600) under libFuzzer and the sanitizers,
# in its own build folder (build-fuzz); new inputs go into tests/fuzz/corpus.
fuzz: deps
	@scripts/fuzz

clean:
	rm -rf $(BUILD)
