# make run   install what is missing, build, start Quireworks
# make test  install what is missing, build, run every test
# make install PREFIX=/usr/local   build, then install the program as a desktop application
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SANITIZE ?= $(if $(CI),ON,OFF)
BUILD_TYPE ?= $(if $(CI),Debug,RelWithDebInfo)
# Benchmarks are built everywhere (CI proves they compile) and run by hand.
BENCH ?= ON

PREFIX ?= /usr/local

.PHONY: all deps configure build test run install clean

all: build

deps:
	@bash scripts/setup-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQW_SANITIZE=$(SANITIZE) -DQW_BUILD_BENCH=$(BENCH)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

run: build
	@$(BUILD_DIR)/bin/Quireworks $(ARGS)

clean:
	@rm -rf $(BUILD_DIR)
