# Thin wrapper over CMake for the usual commands.

BUILD ?= build
JOBS ?= 2
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all demo test bench install uninstall package clean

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

# The program and its manual page under $(DESTDIR)$(PREFIX). The list of
# installed files, without DESTDIR, stays in $(BUILD)/install_manifest.txt
# for uninstall, which takes the same DESTDIR.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@test -f $(BUILD)/install_manifest.txt || \
	    { echo "nothing installed from $(BUILD)"; exit 1; }
	while IFS= read -r f || [ -n "$$f" ]; do rm -f "$(DESTDIR)$$f"; done \
	    < $(BUILD)/install_manifest.txt
	rm -f $(BUILD)/install_manifest.txt

# A Debian package in $(BUILD), installed under /usr.
package: all
	cd $(BUILD) && cpack -G DEB

bench:
	bench/run.sh

clean:
	rm -rf $(BUILD)
