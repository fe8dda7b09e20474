# Reading one page message of 3 MiB in the shell (never gating): see
# page_message_bench.cpp. Built with the app (make build).
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
bench="$PF_BINARY_DIR/tests/platform/page_message_bench"
[ -x "$bench" ] || { echo "no $bench (build first)"; exit 1; }
"$bench"
