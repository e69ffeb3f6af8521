#!/usr/bin/env bash
# A LISP program that uses up the memory tavo may have (a string doubled
# until an allocation fails): at the console the session goes on and the
# drawing is saved at the end; a script stops there as at any LISP error.
set -euo pipefail
tavo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The limit leaves room for the program itself and fails the doubling soon.
limit_kb=2000000

doubling='(setq s "x") (while T (setq s (strcat s s)))'

set +e
console=$( (ulimit -v "$limit_kb"; printf '%s\n(setq s nil)\n(princ "after")\n' "$doubling" |
  HOME="$work" "$tavo" --save "$work/console.dxf") 2>&1)
status=$?
set -e
echo "$console"
[ "$status" -eq 0 ] || { echo "the console session ended with status $status"; exit 1; }
grep -qF "; error: insufficient memory" <<<"$console" || { echo "no memory error at the console"; exit 1; }
grep -qF "after" <<<"$console" || { echo "the session did not go on"; exit 1; }
[ -s "$work/console.dxf" ] || { echo "the drawing was not saved"; exit 1; }

printf '%s\n(princ "never")\n' "$doubling" >"$work/script.lsp"
set +e
script=$( (ulimit -v "$limit_kb"; HOME="$work" "$tavo" --script "$work/script.lsp" </dev/null) 2>&1)
status=$?
set -e
echo "$script"
[ "$status" -eq 1 ] || { echo "the script ended with status $status, not as at a LISP error"; exit 1; }
grep -qF "insufficient memory" <<<"$script" || { echo "no memory error in the script"; exit 1; }
! grep -qF "never" <<<"$script" || { echo "the script went on after the error"; exit 1; }
echo "out of memory is a LISP error"
