# Completion of ipaddrtable's options, for fish.
complete -c ipaddrtable -f
complete -c ipaddrtable -s h -l help -d 'Print the help and exit'
complete -c ipaddrtable -l version -d 'Print the version and exit'
