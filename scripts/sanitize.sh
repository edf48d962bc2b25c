#!/usr/bin/env bash
# Builds the tests as checked Debug builds and runs them: JUCE's assertions
# and leak detectors are live in both, and a firing assertion fails its test.
#
#   address  AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer,
#            the whole test suite, in build-asan
#   thread   ThreadSanitizer, the tests labelled "threads", in build-tsan
#
# With no argument both passes run, address first. Any sanitizer report stops
# the test at once and fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
supp="$root/scripts/sanitizers"

passes=("$@")
if [ ${#passes[@]} -eq 0 ]; then passes=(address thread); fi

bash scripts/setup.sh

jobs="$(nproc)"
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24")

# Shared by both passes: UBSan runs inside the ASan build; print_stacktrace
# shows where undefined behaviour happened, not only the line.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"

for pass in "${passes[@]}"; do
    case "$pass" in
        address)
            dir=build-asan
            targets=(--target all)
            labels=()
            export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:handle_abort=1:check_initialization_order=1"
            export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
            ;;
        thread)
            dir=build-tsan
            targets=(--target velmora_threaded_tests)
            labels=(-L threads)
            export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:handle_abort=1:suppressions=$supp/tsan.supp"
            ;;
        *)
            echo "usage: $0 [address] [thread]" >&2
            exit 2
            ;;
    esac

    echo "=== $pass sanitizer pass ($dir)"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE="$pass"
    cmake --build "$dir" "${targets[@]}" -j "$jobs"
    "${xvfb[@]}" \
        ctest --test-dir "$dir" "${labels[@]}" --output-on-failure -j "$jobs" --timeout 1200
done
