# Sourced by build.sh and test.sh: the run-time options of the sanitizer builds,
# for every program they run (the skin generator at build time, the tests and
# the programs the tests start). Reports from uninstrumented system libraries are
# suppressed by tests/support/lsan.supp and tsan.supp, never our own code's.
# Usage: source scripts/sanitizer-env.sh asan|tsan
sanitizer_supp="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/support"
case "$1" in
  asan)
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
    export LSAN_OPTIONS="suppressions=$sanitizer_supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1" ;;
  tsan)
    export TSAN_OPTIONS="suppressions=$sanitizer_supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1" ;;
esac
unset sanitizer_supp
