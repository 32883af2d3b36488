# shellcheck shell=bash
# Sourced first by every script of the project, before the script sets anything up: how a script
# reads its command line. A malformed argument gets one line on stderr and exit 2; --help prints
# the script's usage, its header comment, and exits 0. Nothing here starts or writes anything.

_arguments_script="${BASH_SOURCE[1]:-$0}"
_arguments_name="$(basename "$_arguments_script")"

# The script's header comment, from its second line to its first line that is not a comment.
show_usage() {
  awk 'NR == 1 { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$_arguments_script"
}

# refuse MESSAGE: the one line for a malformed command line, and exit 2.
refuse() {
  echo "$_arguments_name: $1 (see $_arguments_name --help)" >&2
  exit 2
}

# needs_value OPTION ARGUMENTS_LEFT: an option that takes a value must have one after it.
needs_value() {
  [ "$2" -ge 2 ] || refuse "$1 needs a value"
}

# Numbers are written in decimal digits only, at most nine of them: no sign, no exponent, and
# nothing that shell arithmetic could overflow.

# positive_integer OPTION VALUE: a whole number from 1 up.
positive_integer() {
  [[ "$2" =~ ^[0-9]{1,9}$ && "$2" =~ [1-9] ]] ||
    refuse "$1 wants a whole number from 1 to 999999999, not '$2'"
}

# whole_number OPTION VALUE: a whole number from 0 up.
whole_number() {
  [[ "$2" =~ ^[0-9]{1,9}$ ]] || refuse "$1 wants a whole number from 0 to 999999999, not '$2'"
}

# positive_number OPTION VALUE: a number above 0, with or without a fraction (2, 0.5).
positive_number() {
  [[ "$2" =~ ^[0-9]{1,9}(\.[0-9]+)?$ && "$2" =~ [1-9] ]] ||
    refuse "$1 wants a number above 0, not '$2'"
}

# x_display VALUE [WIDTH HEIGHT]: an X display of this machine as DISPLAY names it (:N or :N.S)
# that answers, with a screen at least WIDTH x HEIGHT pixels when those are given.
x_display() {
  [[ "$1" =~ ^:[0-9]+(\.[0-9]+)?$ ]] || refuse "--display wants a display such as :5, not '$1'"
  local size
  size="$(DISPLAY="$1" xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2; exit }')" || true
  [ -n "$size" ] || refuse "no X display answers at $1"
  if [ $# -ge 3 ] && { [ "${size%x*}" -lt "$2" ] || [ "${size#*x}" -lt "$3" ]; }; then
    refuse "the display $1 is $size pixels, smaller than the ${2}x$3 this run needs"
  fi
}
