# Sourced by the scripts that run Windows programs: quiet Wine, no Mono or Gecko installers (there is no
# network for them), and no Wine windows of its own beyond what a program opens.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
