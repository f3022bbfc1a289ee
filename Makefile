# The two commands of the project (see README.md).
.PHONY: test run clean
test:
	scripts/test.sh
run:
	scripts/run.sh
clean:
	rm -rf build
