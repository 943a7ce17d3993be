#!/usr/bin/env bash
# The web page module calls a few functions of the client; the program must export each of them
# (app/desktop/web-page-module.symbols), or the module fails to load and pages show as text.
set -euo pipefail
program=$1
module=$2
needed=$(nm -D --undefined-only "$module" | awk '{print $2}' | grep '^_ZN2pf' | sort -u || true)
exported=$(nm -D --defined-only "$program" | awk '{print $3}' | sort -u)
missing=$(comm -23 <(printf '%s\n' "$needed") <(printf '%s\n' "$exported") | grep . || true)
if [ -n "$missing" ]; then
  echo "community-client does not export what its web page module calls:" >&2
  printf '%s\n' "$missing" | c++filt >&2
  exit 1
fi
