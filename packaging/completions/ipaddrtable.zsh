#compdef ipaddrtable ipaddrtable-cli
# Completion of both programs' options, for zsh.
local -a options
options=(
  '(- *)'{-h,--help}'[print the help and exit]'
  '(- *)--version[print the version and exit]'
)
if [[ $service == ipaddrtable-cli ]]; then
  options+=(
    '--json[print the table as JSON, an array of one object per address]'
    '--watch[print the table, then again each time it changes]'
  )
fi
_arguments -s $options
