# The two commands of the project (see README.md).
.PHONY: test run fuzz clean
test:
	scripts/test.sh
run:
	scripts/run.sh
fuzz:
	scripts/fuzz.sh $(SECONDS)
clean:
	rm -rf build
