#!/usr/bin/env bash
# The replay program ends at a throw that the run loop stops, with the throw's line on standard
# error, as it ends at a crash: a handler that throws is a finding of the corpus replay.
#
#   replay-aborts-on-a-guarded-throw.sh FUZZ_REPLAY_PROGRAM
set -u
program="$1"
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$program" ] || fail "no replay program at $program"

said=$("$program" --throw-in-a-guarded-task 2>&1)
status=$?
# 134: ended by SIGABRT.
[ "$status" -eq 134 ] || fail "the replay went on past the throw (exit status $status): $said"
grep -qF "the client's code threw where the loop ran it: a task on the main queue failed: thrown on purpose" <<<"$said" \
  || fail "the abort does not say which throw ended it: $said"
