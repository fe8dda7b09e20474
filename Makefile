# Two commands do everything on a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the app on its demo store
#   make test  installs, builds, runs every test, ends with "N passed, N failed"
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps page native build run test bench install clean

all: build

deps:
	@scripts/deps

page:
	node tools/build-page.mjs

native: page
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build: deps native

run: build
	$(BUILD)/pennyfold

test: build
	@scripts/test-all

# The app, its .desktop entry and its icons (PREFIX=/usr/local by default).
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

bench: build
	@scripts/bench

clean:
	rm -rf $(BUILD) web/dist
