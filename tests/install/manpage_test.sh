#!/usr/bin/env bash
# The manual page of pedestrian-calc against its --help: the same options in both directions
# (both languages' help), the same exit statuses, and a page groff renders without warnings.
# Usage: manpage_test.sh PROGRAM MANPAGE
set -euo pipefail
program="$1"
page="$2"
fail=0

# Option names at the start of the help's option lines ("  --levels PATH", "  -h, --help").
help_options() {
    "$program" "$@" --help | grep -E '^ +-' | sed -E 's/^ +//; s/ .*$//; s/,$//' >/tmp/$$.first
    "$program" "$@" --help | grep -E '^ +-[a-z], +--' | sed -E 's/^ +-[a-z], +//; s/ .*$//' >>/tmp/$$.first
    sort -u /tmp/$$.first
    rm -f /tmp/$$.first
}
# The roff source of one section, escapes undone: "\-" is "-", font changes dropped.
section() {
    awk -v name="$1" '/^\.SH /{ on = ($0 == ".SH " name) ; next } on' "$page" \
        | sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/\\ / /g'
}
# The option names of the OPTIONS section: the first words of each .TP entry's tag line.
man_options() {
    section OPTIONS | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' \
        | sed -E 's/^\.(BI|BR|B|I|IR|RB) //; s/"//g' | tr ' ,' '\n\n' | grep -E '^--?[a-z]' | sort -u
}

for lang in zh en; do
    if ! diff <(help_options --lang "$lang") <(man_options) >/tmp/$$.diff; then
        echo "options differ between --help (--lang $lang, <) and the manual page (>):"
        cat /tmp/$$.diff
        fail=1
    fi
done
rm -f /tmp/$$.diff
[ "$(help_options --lang en | wc -l)" -ge 5 ] || { echo "too few options read from --help"; fail=1; }

help_status=$("$program" --lang en --help | grep '^Exit status:' | grep -oE '\b[0-9]+\b' | sort -u | tr '\n' ' ')
man_status=$(section "EXIT STATUS" | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' | grep -oE '[0-9]+' | sort -u | tr '\n' ' ')
if [ -z "$help_status" ] || [ "$help_status" != "$man_status" ]; then
    echo "exit statuses differ: --help '$help_status', manual page '$man_status'"
    fail=1
fi

if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || { echo "groff: $warnings"; fail=1; }
fi
exit $fail
