#!/bin/sh
# Fails when the program links a library of windows: Qt Gui, Qt Widgets or anything of X11 or
# Wayland. It must run where there is no display.
program="$1"
libraries=$(ldd "$program") || { echo "ldd failed on $program"; exit 1; }
found=$(printf '%s\n' "$libraries" | grep -E 'libQt6(Gui|Widgets|OpenGL|Multimedia)|libX11|libxcb|libwayland')
if [ -n "$found" ]; then
  echo "$program links libraries of windows:"
  printf '%s\n' "$found"
  exit 1
fi
printf '%s\n' "$libraries" | grep -q libQt6Core || { echo "$program does not link Qt Core?"; exit 1; }
echo "$program links Qt Core only"
