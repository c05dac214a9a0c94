# Completion of ipaddrtable-cli's options, for fish.
complete -c ipaddrtable-cli -f
complete -c ipaddrtable-cli -l json -d 'Print the table as JSON, an array of one object per address'
complete -c ipaddrtable-cli -l watch -d 'Print the table, then again each time it changes'
complete -c ipaddrtable-cli -s h -l help -d 'Print the help and exit'
complete -c ipaddrtable-cli -l version -d 'Print the version and exit'
