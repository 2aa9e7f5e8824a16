# Thin wrapper over CMake for the usual commands.

BUILD ?= build
JOBS ?= 2

.PHONY: all demo test bench clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

demo: all
	rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	cp sample/conte.txt sample/delims.txt $(BUILD)/demo/
	cd $(BUILD)/demo && ../segmauto conte.txt delims.txt
	@echo
	@echo "Results in $(BUILD)/demo:"
	@ls -l $(BUILD)/demo
	@echo
	@echo "The first lines of $(BUILD)/demo/conte.dic:"
	@head -n 12 $(BUILD)/demo/conte.dic | tr -d '\r' | iconv -f LATIN1 -t UTF-8

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	bench/run.sh

clean:
	rm -rf $(BUILD)
