# Sourced by the scripts: settings every run of the project's programs needs.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/pellora-runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# ccache caches sources compiled with precompiled headers only when told to ignore the macros
# and time stamps it cannot see inside them (the sources use neither __TIME__ nor __DATE__).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# Leaks are errors in the sanitizer build; slow unwinding of every malloc is not needed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
scripts_folder="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$scripts_folder/tsan-suppressions.txt}"
