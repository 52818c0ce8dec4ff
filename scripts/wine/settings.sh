# shellcheck shell=bash
# Sourced: the Wine settings of both prefixes, the build machine's private one
# (scripts/wine/env.sh, prefix.sh, run.sh) and the guest's 32-bit one (the guest's root
# holds a copy: scripts/guest/setup-root.sh), with the registry settings of settings.reg,
# which wine_prepare_prefix puts into a prefix.

# No prompt to install the .NET runtime or the HTML engine, which nothing here uses, and
# no menu builder: Wine would write menu entries and file types for the prefix into the
# person's ~/.local/share and ~/.config (scripts/wine/prefix.sh checks that it does not).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The virtual display, width x height x depth: room for the dialog at any position.
# shellcheck disable=SC2034  # read by the scripts that source this file
wine_screen=1024x768x24

# regedit takes the Unix path of a file through its Z: drive.
# shellcheck disable=SC1003  # tr reads '\\' as one backslash
winepath_of() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

# Wine's own fonts (fonts-wine). Debian's Wine 8 loads none of them from this, its own
# folder (a font trace lists none), but does from a prefix's Fonts folder. Among them
# are Marlett, whose letters Wine draws as the caption's buttons (without it the close
# box is the letter r of another font), and Tahoma, which wine-settings.reg maps the
# dialog's face to.
wine_fonts=/usr/share/wine/fonts

# wine_prepare_prefix REG: makes the prefix of WINEPREFIX (for WINEARCH), links Wine's
# own fonts into it, then puts the registry settings of the file REG into it. Needs a
# display, or the prefix set to Wine's null driver (the guest's).
wine_prepare_prefix() {
  local reg
  [ -f "$wine_fonts/marlett.ttf" ] || { echo "no $wine_fonts/marlett.ttf: install fonts-wine" >&2; return 1; }
  wineboot --init || true  # a package script it cannot run is no reason to stop
  wineserver -w
  ln -sf "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
  # regedit reads the settings as UTF-16, the form that keeps the Japanese face name.
  reg=$(mktemp --suffix=.reg)
  sed 's/$/\r/' "$1" | iconv -f UTF-8 -t UTF-16 > "$reg"
  wine regedit /S "$(winepath_of "$reg")"
  wineserver -w
  rm -f "$reg"
}
